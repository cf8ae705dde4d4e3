#include <cstdlib>

#include "game.h"

Move Game::root(int limit) {
  nodes = 0;
  move_list_level = 0;
  time_control.start(
      static_cast<uint16_t>(positions.ply_offset + positions.current - positions.setup_ply));
  print_thinking_header();
  if (limit < 2) return Move();
  // One score per completed iteration, and no more plies than the game is sized for.
  if (limit > MAX_LEVELS) limit = MAX_LEVELS;

  const Color side = current_position().side;
  Move best_move;
  int best_score = 0;
  int scores[MAX_LEVELS] = {};
  int d = 1;
  bool stopped = false;
  for (; d < limit; ++d) {
    if (time_control.poll(nodes)) {
      stopped = true;
      break;
    }

    // Near the end of the budget, read the clock more often.
    const int64_t left = time_control.time_per_move() - time_control.elapsed();
    if (left < 1000) time_control.poll_interval = left > 0 ? static_cast<uint32_t>(512 * left) : 0;

    // A mate found and confirmed three times over will not change, once the last iteration
    // has seen the whole line to it: one further away was read from the table, and deeper
    // iterations may still find a shorter one.
    if (d > 6 && std::abs(scores[d - 3]) > MATE_THRESHOLD &&
        std::abs(scores[d - 2]) > MATE_THRESHOLD && std::abs(scores[d - 1]) > MATE_THRESHOLD &&
        INF - std::abs(scores[d - 1]) <= d - 1)
      break;

    Moves moves = open_moves(true);
    moves.add(best_move, BEST);
    int iteration_best = -INF;
    int legal = 0;
    for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
      const Move m = em.move;
      make_move(m);
      if (is_check(side)) {
        undo_move(m);
        continue;
      }
      ++legal;
      const int score = legal == 1 ? -search<true>(-INF, -iteration_best, d - 1, 1)
                                   : -search<false>(-INF, -iteration_best, d - 1, 1);
      undo_move(m);
      if (time_control.poll(nodes)) {
        stopped = true;
        break;
      }
      // The first legal move stands even if it beats nothing: the null move would claim
      // the game is over.
      if (score > iteration_best || legal == 1) {
        if (nodes > 200000) print_thinking(d, score, m);
        best_move = m;
        best_score = score;
        iteration_best = score;
      }
    }
    if (stopped || time_control.poll(nodes)) {
      stopped = true;
      break;
    }
    if (!best_move.is_null()) {
      Transposition t;
      t.value = static_cast<int16_t>(iteration_best);
      t.best_move = best_move;
      t.depth = static_cast<uint8_t>(d);
      t.bound = EXACT;
      transposition_table.save(current_position().hash, t);
    }
    scores[d] = best_score;
    if (legal == 0) break;
  }

  // Stopped before any root move was searched to the end: a legal move is still better
  // than the null move, which would claim the game is over. A search that ran to the end
  // without a best move had no legal move, and its moves are not made a second time.
  if (stopped && best_move.is_null()) {
    Moves moves = open_moves(true);
    for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
      make_move(em.move);
      const bool legal = !is_check(side);
      undo_move(em.move);
      if (legal) {
        best_move = em.move;
        break;
      }
    }
  }
  if (!best_move.is_null()) print_thinking(d, best_score, best_move);
  return best_move;
}
