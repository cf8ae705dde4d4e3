#include "game.h"

namespace {

// By the low four bits of a piece code (colour and kind): where the kind's list starts in
// Pieces::squares and its keys in Zobrist::pieces, so neither needs a multiplication.
struct CodeOffsets {
  uint8_t list[16];
  uint16_t keys[16];
};
constexpr CodeOffsets make_code_offsets() {
  CodeOffsets o{};
  for (int code = 0; code < 16; ++code) {
    const int c = code & 1, t = (code >> 1) & 7;
    o.list[code] = static_cast<uint8_t>(t < 7 ? c * 7 * MAX_OF_KIND + t * MAX_OF_KIND : 0);
    o.keys[code] = static_cast<uint16_t>(t < 7 ? (c * 7 + t) * 128 : 0);
  }
  return o;
}
constexpr CodeOffsets CODE_OFFSETS = make_code_offsets();

inline uint8_t* list_of(Pieces& pieces, uint8_t code) {
  return &pieces.squares[0][0][0] + CODE_OFFSETS.list[code & 15];
}
inline const uint64_t* keys_of(const Zobrist& z, uint8_t code) {
  return &z.pieces[0][0][0] + CODE_OFFSETS.keys[code & 15];
}

// Moves whatever stands on from to the empty square to, keeping its list entry in step.
inline void relocate(Board& board, Pieces& pieces, Square from, Square to) {
  const uint8_t code = board.cells[from];
  board.cells[from] = 0;
  board.cells[to] = code;
  list_of(pieces, code)[code >> 4] = to;
}

// The rook's corner and its square after castling of colour s.
inline void castle_rook_squares(Color s, MoveType type, Square& corner, Square& castled) {
  const Square r = static_cast<Square>(112 * s);
  corner = type == KING_CASTLE ? static_cast<Square>(r + 7) : r;
  castled = static_cast<Square>(type == KING_CASTLE ? r + 5 : r + 3);
}

// Takes the piece v standing on at off its list; the last piece of its kind fills the hole
// (a no-op when v is the last). Returns the key of v on at; updates the material hash.
inline uint64_t take_off(Game& g, Piece v, Square at, uint64_t& material) {
  const Color c = v.color();
  const PieceType t = v.type();
  const uint8_t i = v.slot();
  uint8_t* const list = list_of(g.pieces, v.code);
  const uint8_t n = g.pieces.counts[c][t];
  const Square last = list[n - 1];
  list[i] = last;
  g.board.cells[last] = Piece(c, t, i).code;
  g.board.cells[at] = 0;
  g.pieces.counts[c][t] = static_cast<uint8_t>(n - 1);
  --g.pieces.totals[c];
  const uint64_t* keys = keys_of(g.zobrist, v.code);
  material ^= keys[n] ^ keys[n - 1];
  return keys[at];
}

// Puts a new piece of colour c and kind t on the empty square sq, last in its list.
inline uint64_t put_on(Game& g, Color c, PieceType t, Square sq, uint64_t& material) {
  const uint8_t n = g.pieces.counts[c][t];
  g.pieces.squares[c][t][n] = sq;
  g.board.cells[sq] = Piece(c, t, n).code;
  g.pieces.counts[c][t] = static_cast<uint8_t>(n + 1);
  ++g.pieces.totals[c];
  const uint64_t* keys = g.zobrist.pieces[c][t];
  material ^= keys[n] ^ keys[n + 1];
  return keys[sq];
}

// The castle rights that a move of a king or of a rook from its corner, or the capture of a
// rook on its corner, takes away from the record just made, with their keys.
__attribute__((noinline)) void clear_rights(const Zobrist& z, Position& pos, Color s,
                                            PieceType moved, Square from, Square to,
                                            PieceType victim) {
  uint32_t rights = pos.castle_rights;
  uint64_t hash = pos.hash;
  const Square r = static_cast<Square>(112 * s);
  const uint32_t king_side = 2u << (2 * s), queen_side = 1u << (2 * s);
  if ((rights & king_side) && (moved == KING || (moved == ROOK && from == r + 7))) {
    rights &= ~king_side;
    hash ^= z.castle[2 * s + 1];
  }
  if ((rights & queen_side) && (moved == KING || (moved == ROOK && from == r))) {
    rights &= ~queen_side;
    hash ^= z.castle[2 * s];
  }
  if (victim == ROOK) {
    const Color o = other(s);
    const Square ro = static_cast<Square>(112 * o);
    if (to == ro + 7 && (rights & (2u << (2 * o)))) {
      rights &= ~(2u << (2 * o));
      hash ^= z.castle[2 * o + 1];
    } else if (to == ro && (rights & (1u << (2 * o)))) {
      rights &= ~(1u << (2 * o));
      hash ^= z.castle[2 * o];
    }
  }
  pos.castle_rights = rights;
  pos.hash = hash;
}

// Quiet moves, double pushes and plain captures go the short way; the rest is special.
constexpr bool takes_short_path(MoveType type) { return (0x13u >> type) & 1; }

// The null move, castling, en passant and promotions.
__attribute__((noinline)) void make_special(Game& g, Move m) {
  ++g.nodes;
  const Position& prev = g.positions.stack[g.positions.current];
  Position& pos = g.positions.stack[g.positions.current + 1];
  ++g.positions.current;
  pos = prev;
  const Color s = prev.side;
  const Square e0 = prev.en_passant;
  uint64_t hash = prev.hash ^ g.zobrist.en_passant[e0] ^ g.zobrist.side;
  pos.side = other(s);
  pos.en_passant = OUT;
  const MoveType type = m.type();
  if (type == NULL_MOVE) {
    pos.hash = hash;
    pos.halfmove_clock = static_cast<uint8_t>(prev.halfmove_clock + 1);
    return;
  }
  const Square from = m.from(), to = m.to();
  uint8_t* const cells = g.board.cells;
  const uint8_t code = cells[from];
  const PieceType pt = Piece(code).type();
  const PieceType victim = Piece(cells[to]).type();
  pos.halfmove_clock =
      pt == PAWN || m.has_capture_bit() ? 0 : static_cast<uint8_t>(prev.halfmove_clock + 1);

  if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    Square corner, castled;
    castle_rook_squares(s, type, corner, castled);
    relocate(g.board, g.pieces, corner, castled);
    relocate(g.board, g.pieces, from, to);
    pos.castled |= 1u << s;
    const uint64_t* rooks = g.zobrist.pieces[s][ROOK];
    const uint64_t* kings = g.zobrist.pieces[s][KING];
    hash ^= rooks[corner] ^ rooks[castled] ^ kings[from] ^ kings[to];
  } else if (type == EN_PASSANT) {
    uint64_t material = prev.material_hash;
    const Square at = static_cast<Square>(e0 + PAWN_PUSH_DIRS[other(s)]);
    const Piece v(cells[at]);
    hash ^= take_off(g, v, at, material);
    pos.captured = v;
    pos.material_hash = material;
    relocate(g.board, g.pieces, from, to);
    const uint64_t* pawns = g.zobrist.pieces[s][PAWN];
    hash ^= pawns[from] ^ pawns[to];
  } else {
    // A promotion: the capture first, then the new piece joins its list and the pawn leaves.
    uint64_t material = prev.material_hash;
    if (m.has_capture_bit()) {
      const Piece v(cells[to]);
      hash ^= take_off(g, v, to, material);
      pos.captured = v;
    }
    hash ^= put_on(g, s, m.promotion_type(), to, material);
    hash ^= take_off(g, Piece(code), from, material);
    pos.material_hash = material;
  }
  pos.hash = hash;
  if (pos.castle_rights && (pt == KING || victim == ROOK))
    clear_rights(g.zobrist, pos, s, pt, from, to, victim);
}

__attribute__((noinline)) void undo_special(Game& g, Move m) {
  const Position& undone = g.positions.stack[g.positions.current];
  --g.positions.current;
  const MoveType type = m.type();
  if (type == NULL_MOVE) return;
  const Square from = m.from(), to = m.to();
  uint8_t* const cells = g.board.cells;
  const Piece q(cells[to]);
  const Color s = q.color();
  uint64_t unused = 0;  // the hashes of the popped record are never read again
  if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    relocate(g.board, g.pieces, to, from);
    Square corner, castled;
    castle_rook_squares(s, type, corner, castled);
    relocate(g.board, g.pieces, castled, corner);
    return;
  }
  if (type == EN_PASSANT) {
    relocate(g.board, g.pieces, to, from);
    put_on(g, undone.captured.color(), PAWN, static_cast<Square>(to + PAWN_PUSH_DIRS[undone.side]),
           unused);
    return;
  }
  // A promotion: the pawn comes back last in its list, the promoted piece leaves its own,
  // then a captured piece comes back last in its list.
  put_on(g, s, PAWN, from, unused);
  take_off(g, q, to, unused);
  if (m.has_capture_bit()) put_on(g, undone.captured.color(), undone.captured.type(), to, unused);
}

}  // namespace

void Game::make_move(Move m) {
  const MoveType type = m.type();
  if (!takes_short_path(type)) return make_special(*this, m);
  ++nodes;
  // The new record is written field by field over a copy; nothing just written is read back.
  const Position& prev = positions.stack[positions.current];
  Position& pos = positions.stack[positions.current + 1];
  ++positions.current;
  pos = prev;
  const Color s = prev.side;
  uint64_t hash = prev.hash ^ zobrist.en_passant[prev.en_passant] ^ zobrist.side;
  pos.side = other(s);

  const Square from = m.from(), to = m.to();
  uint8_t* const cells = board.cells;
  const uint8_t code = cells[from];
  const uint8_t target = cells[to];
  const PieceType pt = Piece(code).type();
  pos.halfmove_clock =
      pt == PAWN || type == CAPTURE ? 0 : static_cast<uint8_t>(prev.halfmove_clock + 1);

  if (type == CAPTURE) {
    uint64_t material = prev.material_hash;
    hash ^= take_off(*this, Piece(target), to, material);
    pos.material_hash = material;
    pos.captured = Piece(target);
  }
  cells[from] = 0;
  cells[to] = code;
  list_of(pieces, code)[code >> 4] = to;
  const uint64_t* keys = keys_of(zobrist, code);
  hash ^= keys[from] ^ keys[to];

  if (type == DOUBLE_PAWN_PUSH) {
    const Square skipped = static_cast<Square>((from + to) / 2);
    pos.en_passant = skipped;
    hash ^= zobrist.en_passant[skipped];
  } else {
    pos.en_passant = OUT;
  }
  pos.hash = hash;
  const PieceType victim = Piece(target).type();
  if (prev.castle_rights && (pt == KING || pt == ROOK || victim == ROOK))
    clear_rights(zobrist, pos, s, pt, from, to, victim);
}

void Game::undo_move(Move m) {
  // Popping the record restores both hashes and every flag: nothing is XORed back.
  const MoveType type = m.type();
  if (!takes_short_path(type)) return undo_special(*this, m);
  const Position& undone = positions.stack[positions.current];
  --positions.current;
  const Square from = m.from(), to = m.to();
  uint8_t* const cells = board.cells;
  const uint8_t code = cells[to];
  const Piece q(code);
  cells[from] = code;
  list_of(pieces, code)[code >> 4] = from;
  if (type == CAPTURE) {
    // The captured piece comes back last in its list.
    const Piece v = undone.captured;
    const Color vc = v.color();
    const PieceType vt = v.type();
    const uint8_t n = pieces.counts[vc][vt];
    pieces.squares[vc][vt][n] = to;
    cells[to] = Piece(vc, vt, n).code;
    pieces.counts[vc][vt] = static_cast<uint8_t>(n + 1);
    ++pieces.totals[vc];
  } else {
    cells[to] = 0;
  }
}

bool Game::is_legal(Move m) const {
  if (m.is_null()) return false;
  const Square from = m.from(), to = m.to();
  const Piece p(board.cells[from]);
  const Position& pos = current_position();
  const Color s = pos.side;
  const Color o = other(s);
  if (p.is_empty() || p.color() != s) return false;
  const MoveType type = m.type();
  if (type != EN_PASSANT && type != KING_CASTLE && type != QUEEN_CASTLE &&
      !board.can_go(p, from, to))
    return false;
  const bool to_last_rank = rank_of(to) == (s == WHITE ? 7 : 0);
  if (p.type() == PAWN && to_last_rank && !m.is_promotion()) return false;
  if (m.is_promotion() &&
      (p.type() != PAWN || !to_last_rank || pieces.counts[s][m.promotion_type()] >= MAX_OF_KIND))
    return false;
  if (m.is_capture()) {
    if (type == EN_PASSANT) {
      // The step must be a pawn capture too: a move text from the GUI such as a2e6 parses as
      // en passant and would otherwise jump across the board.
      const int step = to - from;
      if (step != PAWN_CAPTURE_DIRS[s][0] && step != PAWN_CAPTURE_DIRS[s][1]) return false;
      const Piece behind(board.cells[(to + PAWN_PUSH_DIRS[o]) & 0x7F]);
      return p.type() == PAWN && to == pos.en_passant && !behind.is_empty() &&
             behind.type() == PAWN && behind.color() == o;
    }
    const Piece v(board.cells[to]);
    return !v.is_empty() && v.color() == o;
  }
  if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    const Square r = static_cast<Square>(112 * s);
    if (from != r + 4 || to != (type == KING_CASTLE ? r + 6 : r + 2)) return false;
    if (type == KING_CASTLE)
      return (pos.castle_rights & (2u << (2 * s))) &&
             can_castle_king_side(s, from, to, board, pieces);
    return (pos.castle_rights & (1u << (2 * s))) &&
           can_castle_queen_side(s, from, to, board, pieces);
  }
  // A code that no generation or parse makes (a sideways "double push", a one-square
  // "castle") would leave the board and the piece lists disagreeing; refuse it.
  if (type == DOUBLE_PAWN_PUSH)
    return p.type() == PAWN && rank_of(from) == (s == WHITE ? 1 : 6) &&
           to == from + 2 * PAWN_PUSH_DIRS[s];
  return Piece(board.cells[to]).is_empty();
}
