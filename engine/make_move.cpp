#include "game.h"

namespace {

// The rook's corner and its square after castling of colour s.
inline void castle_rook_squares(Color s, MoveType type, Square& corner, Square& castled) {
  const Square r = static_cast<Square>(112 * s);
  corner = type == KING_CASTLE ? static_cast<Square>(r + 7) : r;
  castled = static_cast<Square>(type == KING_CASTLE ? r + 5 : r + 3);
}

}  // namespace

void Game::make_move(Move m) {
  ++nodes;
  // The new record is built in locals and written once: reading back fields just written
  // narrowly would stall on store forwarding at every node.
  const Position& prev = positions.stack[positions.current];
  Position& pos = positions.stack[positions.current + 1];
  ++positions.current;
  pos = prev;
  const Color s = prev.side;
  const Color o = other(s);
  const Square e0 = prev.en_passant;
  uint64_t hash = prev.hash ^ zobrist.en_passant[e0] ^ zobrist.side;
  pos.side = o;

  const MoveType type = m.type();
  if (type == NULL_MOVE) {
    pos.hash = hash;
    pos.halfmove_clock = static_cast<uint8_t>(prev.halfmove_clock + 1);
    pos.en_passant = OUT;
    return;
  }

  const Square from = m.from(), to = m.to();
  uint8_t* const cells = board.cells;
  const uint8_t code = cells[from];
  const PieceType pt = Piece(code).type();
  const bool capture = (type & 4) != 0;  // NULL_MOVE is gone, so bit 2 is a capture
  pos.halfmove_clock =
      pt == PAWN || capture ? 0 : static_cast<uint8_t>(prev.halfmove_clock + 1);

  uint32_t rights = prev.castle_rights;
  if (rights & (3u << (2 * s))) {
    const Square r = static_cast<Square>(112 * s);
    const uint32_t king_side = 2u << (2 * s), queen_side = 1u << (2 * s);
    if ((rights & king_side) && (pt == KING || (pt == ROOK && from == r + 7))) {
      rights &= ~king_side;
      hash ^= zobrist.castle[2 * s + 1];
    }
    if ((rights & queen_side) && (pt == KING || (pt == ROOK && from == r))) {
      rights &= ~queen_side;
      hash ^= zobrist.castle[2 * s];
    }
  }

  if (capture) {
    const Square at = type == EN_PASSANT ? static_cast<Square>(e0 + PAWN_PUSH_DIRS[o]) : to;
    const Piece v(cells[at]);
    const PieceType vt = v.type();
    if (vt == ROOK && (rights & (3u << (2 * o))) && at == to) {
      const Square ro = static_cast<Square>(112 * o);
      if (to == ro + 7 && (rights & (2u << (2 * o)))) {
        rights &= ~(2u << (2 * o));
        hash ^= zobrist.castle[2 * o + 1];
      } else if (to == ro && (rights & (1u << (2 * o)))) {
        rights &= ~(1u << (2 * o));
        hash ^= zobrist.castle[2 * o];
      }
    }
    // Taken off its list: the last piece of the kind fills the hole (a no-op for the last).
    const Color vc = v.color();
    const uint8_t vi = v.slot();
    uint8_t* const list = pieces.squares[vc][vt];
    const uint8_t n = pieces.counts[vc][vt];
    const Square last = list[n - 1];
    list[vi] = last;
    cells[last] = Piece(vc, vt, vi).code;
    cells[at] = 0;
    pieces.counts[vc][vt] = static_cast<uint8_t>(n - 1);
    --pieces.totals[vc];
    const uint64_t* keys = zobrist.pieces[vc][vt];
    hash ^= keys[at];
    pos.material_hash = prev.material_hash ^ keys[n] ^ keys[n - 1];
    pos.captured = v;
  }
  pos.castle_rights = rights;

  if (type & 8) {
    // The promoted piece joins the end of its list, then the pawn leaves its own.
    const PieceType promoted = m.promotion_type();
    const uint8_t k = pieces.counts[s][promoted];
    pieces.squares[s][promoted][k] = to;
    cells[to] = Piece(s, promoted, k).code;
    pieces.counts[s][promoted] = static_cast<uint8_t>(k + 1);
    const uint64_t* keys = zobrist.pieces[s][promoted];
    hash ^= keys[to];
    uint64_t material = pos.material_hash ^ keys[k] ^ keys[k + 1];

    const uint8_t pi = Piece(code).slot();
    uint8_t* const pawns = pieces.squares[s][PAWN];
    const uint8_t n = pieces.counts[s][PAWN];
    const Square last = pawns[n - 1];
    pawns[pi] = last;
    cells[last] = Piece(s, PAWN, pi).code;
    cells[from] = 0;
    pieces.counts[s][PAWN] = static_cast<uint8_t>(n - 1);
    const uint64_t* pawn_keys = zobrist.pieces[s][PAWN];
    hash ^= pawn_keys[from];
    material ^= pawn_keys[n] ^ pawn_keys[n - 1];
    pos.material_hash = material;
    pos.hash = hash;
    pos.en_passant = OUT;
    return;
  }

  if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    Square corner, castled;
    castle_rook_squares(s, type, corner, castled);
    const uint8_t rook = cells[corner];
    cells[corner] = 0;
    cells[castled] = rook;
    pieces.squares[s][ROOK][Piece(rook).slot()] = castled;
    hash ^= zobrist.pieces[s][ROOK][corner] ^ zobrist.pieces[s][ROOK][castled];
    pos.castled |= 1u << s;
  }

  cells[from] = 0;
  cells[to] = code;
  pieces.squares[s][pt][Piece(code).slot()] = to;
  const uint64_t* keys = zobrist.pieces[s][pt];
  hash ^= keys[from] ^ keys[to];

  if (type == DOUBLE_PAWN_PUSH) {
    const Square skipped = static_cast<Square>((from + to) / 2);
    pos.en_passant = skipped;
    hash ^= zobrist.en_passant[skipped];
  } else {
    pos.en_passant = OUT;
  }
  pos.hash = hash;
}

void Game::undo_move(Move m) {
  const MoveType type = m.type();
  // Popping the record restores both hashes and every flag: nothing is XORed back, and the
  // piece-list updates below touch only the board and the lists.
  const Position& undone = positions.stack[positions.current];
  --positions.current;
  if (type == NULL_MOVE) return;
  const Square from = m.from(), to = m.to();
  uint8_t* const cells = board.cells;
  const uint8_t code = cells[to];
  const Piece q(code);
  const Color s = q.color();
  if (type & 8) {
    // The pawn comes back at the end of its list; the promoted piece leaves its own.
    const uint8_t k = pieces.counts[s][PAWN];
    pieces.squares[s][PAWN][k] = from;
    cells[from] = Piece(s, PAWN, k).code;
    pieces.counts[s][PAWN] = static_cast<uint8_t>(k + 1);
    const PieceType qt = q.type();
    const uint8_t qi = q.slot();
    uint8_t* const list = pieces.squares[s][qt];
    const uint8_t n = pieces.counts[s][qt];
    const Square last = list[n - 1];
    list[qi] = last;
    cells[last] = Piece(s, qt, qi).code;
    pieces.counts[s][qt] = static_cast<uint8_t>(n - 1);
  } else {
    cells[from] = code;
    pieces.squares[s][q.type()][q.slot()] = from;
  }
  cells[to] = 0;
  if (type & 4) {
    // The captured piece comes back at the end of its list.
    const Piece v = undone.captured;
    const Square at = type == EN_PASSANT ? static_cast<Square>(to + PAWN_PUSH_DIRS[undone.side]) : to;
    const Color vc = v.color();
    const PieceType vt = v.type();
    const uint8_t n = pieces.counts[vc][vt];
    pieces.squares[vc][vt][n] = at;
    cells[at] = Piece(vc, vt, n).code;
    pieces.counts[vc][vt] = static_cast<uint8_t>(n + 1);
    ++pieces.totals[vc];
  } else if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    Square corner, castled;
    castle_rook_squares(s, type, corner, castled);
    const uint8_t rook = cells[castled];
    cells[castled] = 0;
    cells[corner] = rook;
    pieces.squares[s][ROOK][Piece(rook).slot()] = corner;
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
  if (m.is_promotion() && (p.type() != PAWN || !to_last_rank)) return false;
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
