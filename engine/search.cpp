#include <algorithm>

#include "game.h"

namespace {

constexpr int QUEEN_VALUE = 965;  // the delta cut: not even a queen could reach alpha

// The table outlives the node and the search that stored a mate: it keeps the mate's distance
// from the storing node, and each reader counts it again from its own ply.
int16_t to_table(int score, int ply) {
  if (score > MATE_THRESHOLD) score += ply;
  if (score < -MATE_THRESHOLD) score -= ply;
  return static_cast<int16_t>(score);
}

int from_table(int value, int ply) {
  if (value > MATE_THRESHOLD) return value - ply;
  if (value < -MATE_THRESHOLD) return value + ply;
  return value;
}

}  // namespace

bool Positions::is_repetition() const {
  const Position& now = stack[current];
  if (now.halfmove_clock > 98) return false;
  if (current <= 3) return false;
  int clock = now.halfmove_clock;
  for (int j = current - 2; j >= 0; j -= 2) {
    if (stack[j].hash == now.hash) return true;
    // A clock that grows going back means a pawn move or capture lies between.
    if (stack[j].halfmove_clock > clock) return false;
    clock = stack[j].halfmove_clock;
  }
  return false;
}

template <bool pv_node>
int Game::search(int alpha, int beta, int depth, int ply) {
  // Stopped: every open node unwinds with 0, and nothing below stores.
  if (time_control.poll(nodes)) return 0;
  if (depth <= 0) return quiescence(alpha, beta, ply + 1);
  // The move lists and records are sized for 127 plies; a long line of check extensions
  // ends here with the static score.
  if (ply >= MAX_PLY) return eval(alpha, beta);
  if (positions.is_repetition()) return 0;

  // The store judges the result against the window the node was called with, not the one
  // the probe may narrow.
  const int alpha_in = alpha;

  // Probe: a deep enough entry may settle the node or narrow its window.
  const uint64_t hash = current_position().hash;
  bool miss = true;
  const Transposition entry = transposition_table.get(hash, miss);
  Move best_move = entry.best_move;
  const int probe_depth = miss ? -1 : entry.depth;
  if (!miss && entry.depth >= depth) {
    const int value = from_table(entry.value, ply);
    if (entry.bound == EXACT) return value;
    if (entry.bound == LOWER) alpha = std::max(alpha, value);
    if (entry.bound == UPPER) beta = std::min(beta, value);
    if (alpha >= beta) return value;
  }

  // Check extension.
  const Color side = current_position().side;
  const Color opponent = other(side);
  const bool in_check = is_check(side);
  if (in_check) ++depth;

  // Null move: if passing still fails high, the node is too good to search.
  if (!pv_node && !in_check && current_position().null_move_allowed &&
      pieces.totals[side] != pieces.counts[side][PAWN] + 1 && depth > 1 &&
      pieces.totals[side] > 3) {
    make_move(Move());
    current_position().null_move_allowed = 0;
    const int r = depth <= 6 ? 2 : 3;
    const int score = -search<false>(-beta, -beta + 1, depth - r - 1, ply + 1);
    undo_move(Move());
    if (score >= beta) return score;
  }

  // Internal iterative deepening: a shallow search finds a move to try first.
  if (pv_node && current_position().null_move_allowed && depth > 3 && best_move.is_null()) {
    search<true>(alpha, beta, depth / 2, ply);
    bool again = true;
    best_move = transposition_table.get(hash, again).best_move;
  }

  Moves moves = open_moves(true);
  moves.add(best_move, BEST);
  for (int k = 0; k < 2; ++k)
    if (is_legal(killers[depth][k])) moves.add(killers[depth][k], KILLERS);

  int best_score = -INF;
  bool searched_first = false;
  bool found_legal = false;
  bool cut = false;
  const Square king = pieces.squares[side][KING][0];
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next()) {
    const Move m = em.move;
    make_move(m);
    if (left_in_check(m, side, king, in_check)) {
      undo_move(m);
      continue;
    }
    found_legal = true;
    int score;
    if (!searched_first) {
      searched_first = true;
      score = -search<true>(-beta, -alpha, depth - 1, ply + 1);
      undo_move(m);
      if (time_control.poll(nodes)) return 0;
      best_score = score;
      best_move = m;
      if (score >= beta) {
        if (!m.has_capture_bit()) set_killer(m, depth);
        cut = true;
        break;
      }
      if (score > alpha) alpha = score;
      continue;
    }

    const bool gives_check = delivers_check(m, side);
    const bool killer = m == killers[depth][0] || m == killers[depth][1];

    // Futility: a quiet move this far below alpha cannot bring it back near the leaves.
    if (!in_check && !gives_check && !killer) {
      const Piece moved(board.cells[m.to()]);
      const bool pawn_to_seventh =
          moved.type() == PAWN && rank_of(m.to()) == (side == WHITE ? 6 : 1);
      if (!pawn_to_seventh && m.is_plain() && best_score <= MATE_THRESHOLD &&
          pieces.totals[opponent] > 3 && depth <= 3 &&
          -material_eval() + FUTILITY_MARGINS[depth] < alpha) {
        undo_move(m);
        continue;
      }
    }

    // Late moves: a null window first, one ply shallower when quiet; a full re-search only
    // when the score lands inside the window.
    const int r =
        (!in_check && !gives_check && !killer && !m.captures_or_promotes() && depth > 2) ? 1 : 0;
    score = -search<false>(-alpha - 1, -alpha, depth - r - 1, ply + 1);
    if (alpha < score && score < beta) {
      score = -search<false>(-beta, -alpha, depth - 1, ply + 1);
      alpha = std::max(alpha, score);
    }
    undo_move(m);
    if (time_control.poll(nodes)) return 0;
    if (score > best_score) {
      best_score = score;
      best_move = m;
      if (score >= beta) {
        if (!m.has_capture_bit()) set_killer(m, depth);
        cut = true;
        break;
      }
    }
  }

  if (!cut) {
    if (time_control.poll(nodes)) return 0;
    if (!found_legal) return in_check ? ply - INF : 0;
  }

  // Store, unless a deeper entry of this position was found on entry.
  if (probe_depth <= depth) {
    Transposition t;
    t.value = to_table(best_score, ply);
    t.depth = static_cast<uint8_t>(depth);
    if (best_score >= beta) {
      t.bound = LOWER;
      t.best_move = best_move;
    } else if (best_score <= alpha_in) {
      t.bound = UPPER;
      t.best_move = Move();
    } else {
      t.bound = EXACT;
      t.best_move = best_move;
    }
    transposition_table.save(hash, t);
  }
  return best_score;
}

template int Game::search<true>(int, int, int, int);
template int Game::search<false>(int, int, int, int);

int Game::quiescence(int alpha, int beta, int ply) {
  if (time_control.poll(nodes)) return 0;
  const int stand = eval(alpha, beta);
  if (ply > MAX_PLY) return stand;
  if (stand >= beta) return stand;
  if (stand < alpha - QUEEN_VALUE) return alpha;
  alpha = std::max(alpha, stand);

  const Color side = current_position().side;
  const Square king = pieces.squares[side][KING][0];
  int in_check = -1;  // asked once, at the first capture made
  Moves moves = open_moves(true);
  for (;;) {
    // Captures only: stop before the list would go on to killers and quiet moves.
    if (moves.captures_used_up()) break;
    const ExtendedMove em = moves.next();
    if (em.move.is_null() || moves.state != GOOD_CAPTURES) break;
    if (in_check < 0) in_check = is_check(side);
    make_move(em.move);
    if (left_in_check(em.move, side, king, in_check)) {
      undo_move(em.move);
      continue;
    }
    const int score = -quiescence(-beta, -alpha, ply + 1);
    undo_move(em.move);
    if (time_control.poll(nodes)) return 0;
    if (score >= beta) return score;
    if (score > alpha) alpha = score;
  }
  if (time_control.poll(nodes)) return 0;
  return alpha;
}
