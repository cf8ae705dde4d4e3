/*
 * Fills one row of a shared array with the moves of a position and hands them out, in staged mode
 * generating them only when needed. Best moves and killers are added first; next_staged() then
 * appends captures and later quiet moves, using stage_sizes to find where each stretch begins.
 * generate() picks a sink from the mode and state, and the generator templates write through it.
 * The moves are pseudo-legal: apart from castling, nothing here tests whether the mover's king is
 * left attacked.
 */
#include "moves.h"

uint8_t MVV_LVA_SCORES[7 * 7];

// Must run before captures are scored, or they all tie at 0. The factor 8 exceeds the largest
// difference between attackers, so the victim decides first and the cheaper attacker breaks ties:
// with pawn 1 and queen 5, pawn takes queen scores 39 and queen takes pawn 3.
void Moves::init_mvv_lva_scores() {
  for (int attacker = PAWN; attacker <= KING; ++attacker)
    for (int victim = PAWN; victim <= KING; ++victim)
      MVV_LVA_SCORES[attacker * 7 + victim] = static_cast<uint8_t>(8 * victim - attacker);
}

Moves::Moves(ExtendedMove (*lists_)[MAX_MOVES], int& level_, const Position& position_,
             const Board& board_, const Pieces& pieces_, bool staged_)
    : lists(lists_), level(&level_), position(&position_), board(&board_), pieces(&pieces_),
      staged(staged_) {
  // The level is shared by reference, so a list built while this one is in use takes the next row
  // and leaves this one intact.
  ++*level;
  base = lists[*level];
}

// Reads the board, so it must be called before the move is made.
uint8_t Moves::mvv_lva(Move move) const {
  const int attacker = Piece(board->cells[move.from()]).type();
  // The target square of an en-passant capture is empty, so the victim has to be named here.
  const int victim = move.type() == EN_PASSANT ? PAWN : Piece(board->cells[move.to()]).type();
  return MVV_LVA_SCORES[attacker * 7 + victim];
}

// Staged lists need the best moves added before the killers, since next_staged() finds both by
// position from the sizes alone. Null moves and repeats of a front move are dropped, which lets a
// caller offer the same move as best and as killer.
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
  // Once generation has begun, the state rather than the kind decides the value and which stage
  // grows.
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
  // Callers make sure that next_index is below count. Each call scans only the unserved tail, so a
  // search that stops early never pays for a full sort.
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

// Stages are served in a different order from their storage. With 1 best move, 2 killers and 5
// captures, the row holds them at 0, 1-2 and 3-7; next_index goes from 1 to 3 for the captures,
// back to 1 for the killers, then to 8 for what follows.
ExtendedMove Moves::next_staged() {
  ExtendedMove* s = slots();
  for (;;) {
    switch (state) {
      case BEST:
        if (next_index < stage_sizes[BEST]) return s[next_index++];
        // The state must change before generate() runs, because with_sink() chooses the scoring
        // and the stage size to update from it.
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
        // This stage generates nothing itself; unless add() has appended entries, next_index
        // already equals count and control moves on.
        if (next_index < count) return select();
        state = QUIET_MOVES;
        // No reset of next_index is needed: it has reached count, which is where the quiet moves
        // are appended.
        generate(QUIET_MOVE);
        break;
      case QUIET_MOVES:
        // Quiet moves share one value, so they are served as generated without a selection scan.
        if (next_index < count) return s[next_index++];
        // The state stays at QUIET_MOVES, so further calls keep returning this default entry.
        return ExtendedMove();
      default:
        return ExtendedMove();
    }
  }
}

namespace {

// How a generated move is stored, by list mode and state, as add() would store it: unstaged
// lists take every move with value 0; staged lists skip the moves already at the front and
// value captures by MVV/LVA, quiet moves -127, and moves of any other state 0.
enum SinkKind { PLAIN, CAPTURE_VALUES, QUIET_VALUES, ZERO_VALUES };

// K is fixed at compile time, so each list mode gets its own put() without run-time mode tests.
// The row must have room for every move put, as out simply advances.
template <SinkKind K>
struct Sink {
  const ExtendedMove* front_moves;
  int front;
  ExtendedMove* out;

  void put(Square from, Square to, MoveType type, int attacker, int victim) {
    const Move m(from, to, type);
    // Only the front moves are compared; a generator does not produce the same move twice, so
    // later entries need no check.
    if (K != PLAIN)
      for (int i = 0; i < front; ++i)
        if (front_moves[i].move == m) return;
    out->move = m;
    out->value = K == CAPTURE_VALUES ? static_cast<int8_t>(MVV_LVA_SCORES[attacker * 7 + victim])
                 : K == QUIET_VALUES ? static_cast<int8_t>(-127)
                                     : static_cast<int8_t>(0);
    ++out;
  }
};

// Everything a generator reads, copied into locals so that the stores of moves (byte-sized,
// and so able to alias anything) do not force the pointers to be read again.
struct Source {
  const uint8_t* cells;
  const Pieces* pieces;
  const Board* board;
  const Position* position;
};

// T, Captures and Quiets are compile-time choices, so each combination becomes its own loop. The
// king and knight take a single step per direction, while sliders walk until something stops them.
template <PieceType T, bool Captures, bool Quiets, class S>
void generate_kind(S& sink, const Source& src, Color side) {
  constexpr bool slider = T == BISHOP || T == ROOK || T == QUEEN;
  constexpr int directions = T == BISHOP || T == ROOK ? 4 : 8;
  const uint8_t* cells = src.cells;
  const uint8_t* list = src.pieces->squares[side][T];
  const int n = src.pieces->counts[side][T];
  for (int i = 0; i < n; ++i) {
    const Square f = list[i];
    for (int d = 0; d < directions; ++d) {
      const int step = PIECES_DIRS[T][d];
      Square t = static_cast<Square>(f + step);
      if (slider) {
        // The board test comes first so that no cell is judged empty off the board. A rook on 0x00
        // stepping by 16 towards a piece on 0x30 puts quiet moves to 0x10 and 0x20, then leaves t
        // on 0x30 for the capture test.
        while (on_board(t) && Piece(cells[t]).is_empty()) {
          if (Quiets) sink.put(f, t, QUIET_MOVE, T, EMPTY);
          t = static_cast<Square>(t + step);
        }
        if (!on_board(t)) continue;
      } else {
        if (!on_board(t)) continue;
        if (Piece(cells[t]).is_empty()) {
          if (Quiets) sink.put(f, t, QUIET_MOVE, T, EMPTY);
          continue;
        }
      }
      // Both branches above continue unless t is on the board and occupied, so q is a real piece
      // here.
      const Piece q(cells[t]);
      if (Captures && q.color() != side) sink.put(f, t, CAPTURE, T, q.type());
    }
  }
}

// Knight to queen, leaving out a kind whose list is full: its tenth piece would have no slot.
template <class S>
void put_promotions(S& sink, const Source& src, Color side, Square f, Square t, MoveType knight,
                    int victim) {
  const uint8_t* counts = src.pieces->counts[side];
  // Relies on knight, bishop, rook and queen being consecutive both as kinds and as move types:
  // starting from 12, k = 3 gives 15, the queen promotion with capture.
  for (int k = 0; k < 4; ++k)
    if (counts[KNIGHT + k] < MAX_OF_KIND)
      sink.put(f, t, static_cast<MoveType>(knight + k), PAWN, victim);
}

template <bool Captures, bool Quiets, class S>
void generate_all(S& sink, const Source& src) {
  const Color s = src.position->side;
  const Color o = other(s);
  const uint8_t* cells = src.cells;
  const int push = PAWN_PUSH_DIRS[s];
  const int last_rank = s == WHITE ? 7 : 0;
  const int start_rank = s == WHITE ? 1 : 6;
  const Square en_passant = src.position->en_passant;
  const uint8_t* pawns = src.pieces->squares[s][PAWN];
  const int n = src.pieces->counts[s][PAWN];
  for (int i = 0; i < n; ++i) {
    const Square f = pawns[i];
    if (Captures) {
      for (int d : PAWN_CAPTURE_DIRS[s]) {
        const Square t = static_cast<Square>(f + d);
        if (!on_board(t)) continue;
        const Piece q(cells[t]);
        if (!q.is_empty() && q.color() == o) {
          const int victim = q.type();
          if (rank_of(t) == last_rank) {
            put_promotions(sink, src, s, f, t, KNIGHT_PROMOTION_CAPTURE, victim);
          } else {
            sink.put(f, t, CAPTURE, PAWN, victim);
          }
        } else if (t == en_passant) {
          // The captured pawn is not on t, so its kind is passed as a constant.
          sink.put(f, t, EN_PASSANT, PAWN, PAWN);
        }
      }
    }
    if (Quiets) {
      // No board test is needed: a pawn reaching the last rank promotes, so there is always a
      // square ahead.
      const Square t = static_cast<Square>(f + push);
      if (Piece(cells[t]).is_empty()) {
        if (rank_of(t) == last_rank) {
          put_promotions(sink, src, s, f, t, KNIGHT_PROMOTION, EMPTY);
        } else {
          sink.put(f, t, QUIET_MOVE, PAWN, EMPTY);
          const Square t2 = static_cast<Square>(t + push);
          // Reached only when the first square is empty, so a double push cannot jump a piece. The
          // rank is tested before the cell because only from the start rank is t2 sure to be on
          // the board.
          if (rank_of(f) == start_rank && Piece(cells[t2]).is_empty())
            sink.put(f, t2, DOUBLE_PAWN_PUSH, PAWN, EMPTY);
        }
      }
    }
  }
  generate_kind<KNIGHT, Captures, Quiets>(sink, src, s);
  generate_kind<BISHOP, Captures, Quiets>(sink, src, s);
  generate_kind<ROOK, Captures, Quiets>(sink, src, s);
  generate_kind<QUEEN, Captures, Quiets>(sink, src, s);
  generate_kind<KING, Captures, Quiets>(sink, src, s);
  if (Quiets) {
    // 112 is 0x70, so r is the a-file corner of the side's home rank: 0x00 for white, 0x70 for
    // black. The rights use two bits per colour, queen side then king side: 1 and 2 for white, 4
    // and 8 for black.
    const Square r = static_cast<Square>(112 * s);
    // A remaining right implies the king is still here, since make_move() clears both rights when
    // it moves.
    const Square king = static_cast<Square>(r + 4);
    const uint32_t rights = src.position->castle_rights;
    if ((rights & (2u << (2 * s))) &&
        can_castle_king_side(s, king, static_cast<Square>(r + 6), *src.board, *src.pieces))
      sink.put(king, static_cast<Square>(r + 6), KING_CASTLE, KING, EMPTY);
    if ((rights & (1u << (2 * s))) &&
        can_castle_queen_side(s, king, static_cast<Square>(r + 2), *src.board, *src.pieces))
      sink.put(king, static_cast<Square>(r + 2), QUEEN_CASTLE, KING, EMPTY);
  }
}

}  // namespace

// Hands body a sink of the concrete type for the current mode and state. Count and stage size are
// updated only afterwards, from how far out has advanced.
template <class Body>
void Moves::with_sink(Body body) {
  ExtendedMove* const start = base + count;
  const int front = stage_sizes[BEST] + stage_sizes[KILLERS];
  int added;
  if (!staged) {
    Sink<PLAIN> sink{base, 0, start};
    body(sink);
    added = static_cast<int>(sink.out - start);
  } else if (state == GOOD_CAPTURES || state == BAD_CAPTURES) {
    Sink<CAPTURE_VALUES> sink{base, front, start};
    body(sink);
    added = static_cast<int>(sink.out - start);
    stage_sizes[state] = static_cast<uint8_t>(stage_sizes[state] + added);
  } else if (state == QUIET_MOVES) {
    Sink<QUIET_VALUES> sink{base, front, start};
    body(sink);
    added = static_cast<int>(sink.out - start);
    stage_sizes[QUIET_MOVES] = static_cast<uint8_t>(stage_sizes[QUIET_MOVES] + added);
  } else {
    // In the other states the moves raise count but belong to no stage size.
    Sink<ZERO_VALUES> sink{base, front, start};
    body(sink);
    added = static_cast<int>(sink.out - start);
  }
  count += added;
}

// Any filter other than CAPTURE or QUIET_MOVE yields both sorts. Promotions without a capture come
// with the quiet moves, so a staged list serves them in its last stage.
void Moves::generate(MoveType filter) {
  const Source src{board->cells, pieces, board, position};
  with_sink([&](auto& sink) {
    if (filter == CAPTURE)
      generate_all<true, false>(sink, src);
    else if (filter == QUIET_MOVE)
      generate_all<false, true>(sink, src);
    else
      generate_all<true, true>(sink, src);
  });
}

// Tests only the squares and the rook; callers check the castling right and the king's place. The
// right alone is not enough, because the move relocates whatever stands in the corner.
bool can_castle_king_side(Color c, Square k, Square g, const Board& board, const Pieces& pieces) {
  const Square r = static_cast<Square>(112 * c);
  const Color o = other(c);
  if (!Piece(board.cells[r + 5]).is_empty()) return false;
  if (!Piece(board.cells[g]).is_empty()) return false;
  if (board.cells[r + 7] == 0 || Piece(board.cells[r + 7]).type() != ROOK ||
      Piece(board.cells[r + 7]).color() != c)
    return false;
  // The king may not start on, pass over or land on an attacked square.
  return !board.is_attacked(o, k, pieces) && !board.is_attacked(o, g, pieces) &&
         !board.is_attacked(o, static_cast<Square>(r + 5), pieces);
}

bool can_castle_queen_side(Color c, Square k, Square q, const Board& board,
                           const Pieces& pieces) {
  const Square r = static_cast<Square>(112 * c);
  const Color o = other(c);
  // The b-file square must be empty for the rook to pass, but it may be attacked, as the king
  // never crosses it; the test below therefore leaves it out.
  if (!Piece(board.cells[r + 1]).is_empty()) return false;
  if (!Piece(board.cells[r + 3]).is_empty()) return false;
  if (!Piece(board.cells[q]).is_empty()) return false;
  if (board.cells[r] == 0 || Piece(board.cells[r]).type() != ROOK ||
      Piece(board.cells[r]).color() != c)
    return false;
  return !board.is_attacked(o, k, pieces) && !board.is_attacked(o, q, pieces) &&
         !board.is_attacked(o, static_cast<Square>(r + 3), pieces);
}
