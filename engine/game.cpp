#include "game.h"

Game::Game(uint32_t tt_bytes, uint32_t mt_bytes)
    : material_table(mt_bytes), output_thinking(false), nodes(0), pieces(), board(),
      positions(), time_control(40, 300), transposition_table(tt_bytes), move_lists(),
      move_list_level(0) {
  clear_killers();
  for (auto& colour : pieces.squares)
    for (auto& kind : colour)
      for (auto& sq : kind) sq = OUT;
  init_eval();
  Moves::init_mvv_lva_scores();
}

void Game::clear_killers() {
  for (auto& pair : killers) pair[0] = pair[1] = Move();
}

void Game::set_killer(Move move, int depth) {
  if (killers[depth][0] != move) {
    killers[depth][1] = killers[depth][0];
    killers[depth][0] = move;
  }
}

void Game::add_piece(Color c, PieceType t, Square sq) {
  const uint8_t n = pieces.counts[c][t];
  pieces.squares[c][t][n] = sq;
  board.cells[sq] = Piece(c, t, n).code;
  pieces.counts[c][t] = static_cast<uint8_t>(n + 1);
  ++pieces.totals[c];
  Position& pos = current_position();
  pos.hash ^= zobrist.pieces[c][t][sq];
  pos.material_hash ^= zobrist.pieces[c][t][n] ^ zobrist.pieces[c][t][n + 1];
}

void Game::remove_piece(Color c, PieceType t, int slot) {
  const Square sq = pieces.squares[c][t][slot];
  board.cells[sq] = 0;
  const uint8_t n = pieces.counts[c][t];
  pieces.counts[c][t] = static_cast<uint8_t>(n - 1);
  --pieces.totals[c];
  if (slot != n - 1) {
    // Keep the list dense: the last piece fills the hole and its cell learns its new slot.
    const Square last = pieces.squares[c][t][n - 1];
    pieces.squares[c][t][slot] = last;
    board.cells[last] = Piece(c, t, static_cast<uint8_t>(slot)).code;
  }
  Position& pos = current_position();
  pos.hash ^= zobrist.pieces[c][t][sq];
  pos.material_hash ^= zobrist.pieces[c][t][n] ^ zobrist.pieces[c][t][n - 1];
}

void Game::new_position() {
  Position& next = positions.stack[positions.current + 1];
  next = positions.stack[positions.current];
  ++positions.current;
  next.hash ^= zobrist.en_passant[next.en_passant];
  next.side = other(next.side);
  next.hash ^= zobrist.side;
}

void Game::del_position() { --positions.current; }

bool Game::is_check(Color c) const {
  return board.is_attacked(other(c), pieces.squares[c][KING][0], pieces);
}
