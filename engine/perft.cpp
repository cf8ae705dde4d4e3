#include "game.h"

uint64_t Game::perft(int depth) {
  // A negative depth counts as a leaf, like depth 0, so the count never recurses without end.
  if (depth <= 0) return 1;
  const Color s = current_position().side;
  const Square king = pieces.squares[s][KING][0];
  const bool in_check = is_check(s);
  Moves moves = open_moves(false);
  uint64_t total = 0;
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
    make_move(em.move);
    if (!left_in_check(em.move, s, king, in_check)) total += depth == 1 ? 1 : perft(depth - 1);
    undo_move(em.move);
  }
  return total;
}
