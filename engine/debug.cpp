/*
 * Describes a move against the current position as text: the board, the side to move, the move in
 * two forms, its special kinds, its legality and the position hash.
 */
#include <sstream>

#include "game.h"

std::string Game::debug_move(Move move) const {
  const Position& pos = current_position();
  std::ostringstream oss;
  oss << '\n' << board << '\n';
  oss << (pos.side == WHITE ? "White" : "Black") << " to move" << '\n';
  oss << "m = " << output_move(move) << " (" << move << ")" << '\n';
  oss << "m is en passant: " << (move.type() == EN_PASSANT ? 1 : 0) << '\n';
  oss << "m is promotion: " << (move.is_promotion() ? 1 : 0) << '\n';
  oss << "m is legal: " << (is_legal(move) ? 1 : 0) << '\n';
  // The hex flag sticks to the stream, so the hash comes after the decimal output.
  oss << std::hex << pos.hash;
  return oss.str();
}
