/*
 * Plays games on top of Game with moves given as text. Coordinate text becomes a typed Move read
 * against the current board, is checked for legality, made on the position stack and recorded in
 * history so that it can be taken back; a search result goes the other way, from Move to text.
 * History and stack must stay in step, so a new position empties history and moving the stack down
 * trims it.
 */
#include "protocol.h"

#include <algorithm>

Protocol::Protocol(uint32_t tt_bytes, uint32_t mt_bytes)
    : Game(tt_bytes, mt_bytes), max_depth(DEFAULT_MAX_DEPTH), verbosity(0) {}

void Protocol::new_game() {
  transposition_table.clear();
  clear_killers();
  move_list_level = 0;
}

bool Protocol::set_board(const std::string& fen) {
  if (!init(fen)) return false;
  history.clear();
  time_control.count_from_set_up();
  return true;
}

bool Protocol::set_time(int moves, int seconds, int increment) {
  time_control.set_control(moves, seconds, increment);
  return true;
}

bool Protocol::set_remaining_time(int centiseconds) {
  time_control.report_clock(centiseconds);
  return true;
}

bool Protocol::set_output_thinking(bool on) {
  output_thinking = on;
  return true;
}

namespace {

struct PromotionTypes {
  char letter;
  MoveType quiet;
  MoveType capture;
};

constexpr PromotionTypes PROMOTIONS[4] = {
    {'n', KNIGHT_PROMOTION, KNIGHT_PROMOTION_CAPTURE},
    {'b', BISHOP_PROMOTION, BISHOP_PROMOTION_CAPTURE},
    {'r', ROOK_PROMOTION, ROOK_PROMOTION_CAPTURE},
    {'q', QUEEN_PROMOTION, QUEEN_PROMOTION_CAPTURE},
};

}  // namespace

Move Protocol::parse_move(const std::string& text) const {
  if (text.size() < 4) return Move();
  // A square is file plus 16 times rank, both counted from 0: "e2" gives 4 + 16 * 1 = 20.
  const Square from = static_cast<Square>((text[0] - 'a') + 16 * (text[1] - '1'));
  const Square to = static_cast<Square>((text[2] - 'a') + 16 * (text[3] - '1'));
  if (!on_board(from) || !on_board(to)) return Move();

  MoveType quiet = QUIET_MOVE;
  MoveType capture = CAPTURE;
  if (text.size() == 5) {
    const PromotionTypes* found = nullptr;
    for (const PromotionTypes& p : PROMOTIONS) {
      if (p.letter == text[4]) found = &p;
    }
    if (!found) return Move();
    quiet = found->quiet;
    capture = found->capture;
  }

  const Piece piece(board.cells[from]);
  const Color side = current_position().side;
  const bool occupied = board.cells[to] != 0;
  MoveType type = occupied ? capture : quiet;
  if (piece.type() == PAWN) {
    const int step = PAWN_PUSH_DIRS[side];
    const int start_rank = side == WHITE ? 1 : 6;
    if (rank_of(from) == start_rank && to == from + 2 * step) {
      type = DOUBLE_PAWN_PUSH;
    } else if (!occupied && to != from + step) {
      // A pawn reaching an empty square by neither a single nor a double step is taken to capture
      // en passant; impossible moves get this type too and are left to is_legal.
      type = EN_PASSANT;
    }
  } else if (piece.type() == KING) {
    if (to == from + 2) type = KING_CASTLE;
    if (to == from - 2) type = QUEEN_CASTLE;
  }
  return Move(from, to, type);
}

bool Protocol::play_move(const std::string& text) {
  const Move m = parse_move(text);
  if (!is_legal(m)) return false;
  const Color mover = current_position().side;
  // Check on the mover is tested with the move made, and a failing move is taken back through Game
  // because history does not hold it yet.
  Game::make_move(m);
  if (is_check(mover)) {
    Game::undo_move(m);
    return false;
  }
  history.push_back(m);
  if (positions.current > CARRY_AT) carry_down();
  return true;
}

bool Protocol::undo_move() {
  if (history.empty()) return false;
  const Move m = history.back();
  history.pop_back();
  Game::undo_move(m);
  return true;
}

void Protocol::carry_down() {
  // With current at 301, dropped is 174: records 174 to 301 land in 0 to 127, and ply_offset grows
  // by 174, so offset plus index is unchanged. The target starts below the source, so the forward
  // copy is right even where they overlap.
  const int dropped = positions.current - (CARRY_KEEP - 1);
  std::copy(positions.stack + dropped, positions.stack + positions.current + 1, positions.stack);
  positions.ply_offset = static_cast<uint16_t>(positions.ply_offset + dropped);
  positions.current = CARRY_KEEP - 1;
  // Only moves whose earlier record is still on the stack can be taken back.
  while (history.size() > positions.current) history.pop_front();
}

std::string Protocol::search_move(bool san) {
  // Game is sized for searches of at most 127 plies.
  const Move best = root(std::min(max_depth, MAX_PLY) + 1);
  if (best.is_null()) return is_check(current_position().side) ? "LOST" : "DRAW";
  const std::string coordinates = best.to_string();
  if (!san) return coordinates;

  std::string text = output_move(best);
  // Made only to see whether it checks: not kept, so no carry-down of a long game either.
  Game::make_move(best);
  if (is_check(current_position().side)) text += "+";
  Game::undo_move(best);
  return text;
}
