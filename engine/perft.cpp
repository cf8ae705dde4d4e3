#include "game.h"

namespace {

constexpr int UNKNOWN = -1;

}  // namespace

uint64_t Game::perft(int depth) {
  // A negative depth counts as a leaf, like depth 0, so the count never recurses without end.
  if (depth <= 0) return 1;
  const Color s = current_position().side;
  // Below a position whose other king stands attacked (never one reached by legal moves)
  // every node asks for itself.
  if (is_check(other(s))) return perft_below(depth, UNKNOWN);
  return perft_below(depth, is_check(s));
}

// Perft with whether the side to move is in check told by the parent: its move gave check
// or not, and before it the child's side was not in check.
uint64_t Game::perft_below(int depth, int in_check) {
  const Color s = current_position().side;
  const Square king = pieces.squares[s][KING][0];
  const bool told = in_check != UNKNOWN;
  const bool checked = told ? in_check != 0 : is_check(s);
  Moves moves = open_moves(false);
  uint64_t total = 0;
  if (depth == 1) {
    for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
      make_move(em.move);
      total += !left_in_check(em.move, s, king, checked);
      undo_move(em.move);
    }
    return total;
  }
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
    make_move(em.move);
    if (!left_in_check(em.move, s, king, checked))
      total += perft_below(depth - 1, told ? delivers_check(em.move, s) : UNKNOWN);
    undo_move(em.move);
  }
  return total;
}
