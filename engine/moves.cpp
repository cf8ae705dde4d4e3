#include "moves.h"

uint8_t MVV_LVA_SCORES[7 * 7];

void Moves::init_mvv_lva_scores() {
  for (int attacker = PAWN; attacker <= KING; ++attacker)
    for (int victim = PAWN; victim <= KING; ++victim)
      MVV_LVA_SCORES[attacker * 7 + victim] = static_cast<uint8_t>(8 * victim - attacker);
}

Moves::Moves(ExtendedMove (*lists_)[MAX_MOVES], int& level_, const Position& position_,
             const Board& board_, const Pieces& pieces_, bool staged_)
    : lists(lists_), level(&level_), position(&position_), board(&board_), pieces(&pieces_),
      staged(staged_) {
  ++*level;
  base = lists[*level];
}

uint8_t Moves::mvv_lva(Move move) const {
  const int attacker = Piece(board->cells[move.from()]).type();
  const int victim = move.type() == EN_PASSANT ? PAWN : Piece(board->cells[move.to()]).type();
  return MVV_LVA_SCORES[attacker * 7 + victim];
}

void Moves::add(Move move, MovesState kind) {
  ExtendedMove* s = slots();
  if (!staged) {
    s[count].move = move;
    s[count].value = 0;
    ++count;
    return;
  }
  if (move.is_null()) return;
  const int front = stage_sizes[BEST] + stage_sizes[KILLERS];
  for (int i = 0; i < front; ++i)
    if (s[i].move == move) return;
  int8_t value = 0;
  if (kind == BEST) {
    value = 127;
    ++stage_sizes[BEST];
  } else if (kind == KILLERS) {
    value = static_cast<int8_t>(-stage_sizes[KILLERS]);
    ++stage_sizes[KILLERS];
  }
  if (state == GOOD_CAPTURES || state == BAD_CAPTURES) {
    value = static_cast<int8_t>(mvv_lva(move));
    ++stage_sizes[state];
  } else if (state == QUIET_MOVES) {
    value = -127;
    ++stage_sizes[QUIET_MOVES];
  }
  s[count].move = move;
  s[count].value = value;
  ++count;
}

// Lazy selection sort: one move per call, ties keep generation order.
ExtendedMove Moves::select() {
  ExtendedMove* s = slots();
  int best = next_index;
  for (int i = next_index + 1; i < count; ++i)
    if (s[i].value > s[best].value) best = i;
  if (best != next_index) {
    const ExtendedMove t = s[best];
    s[best] = s[next_index];
    s[next_index] = t;
  }
  return s[next_index++];
}

ExtendedMove Moves::next() {
  ExtendedMove* s = slots();
  if (!staged) {
    if (next_index == 0) generate(NULL_MOVE);
    if (next_index == count) return ExtendedMove();
    return s[next_index++];
  }
  for (;;) {
    switch (state) {
      case BEST:
        if (next_index < stage_sizes[BEST]) return s[next_index++];
        state = GOOD_CAPTURES;
        generate(CAPTURE);
        next_index = stage_sizes[BEST] + stage_sizes[KILLERS];
        break;
      case GOOD_CAPTURES:
        if (next_index < stage_sizes[BEST] + stage_sizes[KILLERS] + stage_sizes[GOOD_CAPTURES])
          return select();
        state = KILLERS;
        next_index = stage_sizes[BEST];
        break;
      case KILLERS:
        if (next_index < stage_sizes[BEST] + stage_sizes[KILLERS]) return s[next_index++];
        state = BAD_CAPTURES;
        next_index = stage_sizes[BEST] + stage_sizes[KILLERS] + stage_sizes[GOOD_CAPTURES];
        break;
      case BAD_CAPTURES:
        if (next_index < count) return select();
        state = QUIET_MOVES;
        generate(QUIET_MOVE);
        break;
      case QUIET_MOVES:
        if (next_index < count) return s[next_index++];
        return ExtendedMove();
      default:
        return ExtendedMove();
    }
  }
}

void Moves::generate(MoveType filter) {
  const Color s = position->side;
  const Color o = other(s);
  const uint8_t* cells = board->cells;
  const int push = PAWN_PUSH_DIRS[s];
  const int last_rank = s == WHITE ? 7 : 0;
  const int start_rank = s == WHITE ? 1 : 6;
  const int n = pieces->counts[s][PAWN];
  for (int i = 0; i < n; ++i) {
    const Square f = pieces->squares[s][PAWN][i];
    if (filter != QUIET_MOVE) {
      for (int d : PAWN_CAPTURE_DIRS[s]) {
        const Square t = static_cast<Square>(f + d);
        if (!on_board(t)) continue;
        const Piece q(cells[t]);
        if (!q.is_empty() && q.color() == o) {
          if (rank_of(t) == last_rank) {
            add_promotions(f, t, KNIGHT_PROMOTION_CAPTURE);
          } else {
            add(Move(f, t, CAPTURE));
          }
        } else if (t == position->en_passant) {
          add(Move(f, t, EN_PASSANT));
        }
      }
    }
    if (filter != CAPTURE) {
      const Square t = static_cast<Square>(f + push);
      if (Piece(cells[t]).is_empty()) {
        if (rank_of(t) == last_rank) {
          add_promotions(f, t, KNIGHT_PROMOTION);
        } else {
          add(Move(f, t, QUIET_MOVE));
          const Square t2 = static_cast<Square>(t + push);
          if (rank_of(f) == start_rank && Piece(cells[t2]).is_empty())
            add(Move(f, t2, DOUBLE_PAWN_PUSH));
        }
      }
    }
  }
  for (uint8_t t : NON_PAWN_TYPES) generate_pieces(s, static_cast<PieceType>(t), filter);
  if (filter != CAPTURE) {
    const Square r = static_cast<Square>(112 * s);
    const uint32_t rights = position->castle_rights;
    if ((rights & (2u << (2 * s))) &&
        can_castle_king_side(s, static_cast<Square>(r + 4), static_cast<Square>(r + 6), *board,
                             *pieces))
      add(Move(static_cast<Square>(r + 4), static_cast<Square>(r + 6), KING_CASTLE));
    if ((rights & (1u << (2 * s))) &&
        can_castle_queen_side(s, static_cast<Square>(r + 4), static_cast<Square>(r + 2), *board,
                              *pieces))
      add(Move(static_cast<Square>(r + 4), static_cast<Square>(r + 2), QUEEN_CASTLE));
  }
}

// Knight to queen, leaving out a kind whose list is full: its tenth piece would have no slot.
void Moves::add_promotions(Square f, Square t, MoveType knight) {
  const uint8_t* counts = pieces->counts[position->side];
  for (int k = 0; k < 4; ++k)
    if (counts[KNIGHT + k] < MAX_OF_KIND) add(Move(f, t, static_cast<MoveType>(knight + k)));
}

void Moves::generate_pieces(Color side, PieceType type, MoveType filter) {
  const uint8_t* cells = board->cells;
  const bool slider = type != KNIGHT && type != KING;
  const int n = pieces->counts[side][type];
  for (int i = 0; i < n; ++i) {
    const Square f = pieces->squares[side][type][i];
    for (int d = 0; d < 8; ++d) {
      const int step = PIECES_DIRS[type][d];
      if (step == 0) break;
      Square t = static_cast<Square>(f + step);
      while (on_board(t) && Piece(cells[t]).is_empty()) {
        if (filter != CAPTURE) add(Move(f, t, QUIET_MOVE));
        if (!slider) break;
        t = static_cast<Square>(t + step);
      }
      if (on_board(t)) {
        const Piece q(cells[t]);
        if (!q.is_empty() && q.color() != side && filter != QUIET_MOVE)
          add(Move(f, t, CAPTURE));
      }
    }
  }
}

bool can_castle_king_side(Color c, Square k, Square g, const Board& board, const Pieces& pieces) {
  const Square r = static_cast<Square>(112 * c);
  const Color o = other(c);
  if (!Piece(board.cells[r + 5]).is_empty()) return false;
  if (!Piece(board.cells[g]).is_empty()) return false;
  if (board.cells[r + 7] == 0 || Piece(board.cells[r + 7]).type() != ROOK ||
      Piece(board.cells[r + 7]).color() != c)
    return false;
  return !board.is_attacked(o, k, pieces) && !board.is_attacked(o, g, pieces) &&
         !board.is_attacked(o, static_cast<Square>(r + 5), pieces);
}

bool can_castle_queen_side(Color c, Square k, Square q, const Board& board,
                           const Pieces& pieces) {
  const Square r = static_cast<Square>(112 * c);
  const Color o = other(c);
  if (!Piece(board.cells[r + 1]).is_empty()) return false;
  if (!Piece(board.cells[r + 3]).is_empty()) return false;
  if (!Piece(board.cells[q]).is_empty()) return false;
  if (board.cells[r] == 0 || Piece(board.cells[r]).type() != ROOK ||
      Piece(board.cells[r]).color() != c)
    return false;
  return !board.is_attacked(o, k, pieces) && !board.is_attacked(o, q, pieces) &&
         !board.is_attacked(o, static_cast<Square>(r + 3), pieces);
}
