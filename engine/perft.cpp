#include "game.h"

uint64_t Game::perft(int depth) {
  // A negative depth counts as a leaf, like depth 0, so the count never recurses without end.
  if (depth <= 0) return 1;
  const Color s = current_position().side;
  Moves moves = open_moves(false);
  uint64_t total = 0;
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
    make_move(em.move);
    if (!is_check(s)) total += perft(depth - 1);
    undo_move(em.move);
  }
  return total;
}
