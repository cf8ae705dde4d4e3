#include "game.h"

namespace {

// Moves whatever stands on from to the empty square to, keeping its list entry in step.
inline void relocate(Board& board, Pieces& pieces, Square from, Square to) {
  const Piece p(board.cells[from]);
  board.cells[from] = 0;
  board.cells[to] = p.code;
  pieces.squares[p.color()][p.type()][p.slot()] = to;
}

// The rook's corner and its square after castling of colour s.
inline void castle_rook_squares(Color s, MoveType type, Square& corner, Square& castled) {
  const Square r = static_cast<Square>(112 * s);
  corner = type == KING_CASTLE ? static_cast<Square>(r + 7) : r;
  castled = static_cast<Square>(type == KING_CASTLE ? r + 5 : r + 3);
}

}  // namespace

void Game::make_move(Move m) {
  ++nodes;
  const Square from = m.from(), to = m.to();
  const Piece p(board.cells[from]);
  const Color s = current_position().side;
  const Color o = other(s);
  const Square e0 = current_position().en_passant;
  new_position();
  Position& pos = current_position();
  const MoveType type = m.type();

  if (type == NULL_MOVE) {
    ++pos.halfmove_clock;
    pos.en_passant = OUT;
    return;
  }
  const bool capture = m.is_capture();
  if (p.type() == PAWN || capture)
    pos.halfmove_clock = 0;
  else
    ++pos.halfmove_clock;

  const Square r = static_cast<Square>(112 * s);
  const uint32_t king_side = 2u << (2 * s), queen_side = 1u << (2 * s);
  if ((pos.castle_rights & king_side) &&
      (p.type() == KING || (p.type() == ROOK && from == r + 7))) {
    pos.castle_rights &= ~king_side;
    pos.hash ^= zobrist.castle[2 * s + 1];
  }
  if ((pos.castle_rights & queen_side) && (p.type() == KING || (p.type() == ROOK && from == r))) {
    pos.castle_rights &= ~queen_side;
    pos.hash ^= zobrist.castle[2 * s];
  }

  if (capture) {
    const Square at = type == EN_PASSANT ? static_cast<Square>(e0 + PAWN_PUSH_DIRS[o]) : to;
    const Piece v(board.cells[at]);
    if (v.type() == ROOK && at == to) {
      const Square ro = static_cast<Square>(112 * o);
      if (to == ro + 7 && (pos.castle_rights & (2u << (2 * o)))) {
        pos.castle_rights &= ~(2u << (2 * o));
        pos.hash ^= zobrist.castle[2 * o + 1];
      } else if (to == ro && (pos.castle_rights & (1u << (2 * o)))) {
        pos.castle_rights &= ~(1u << (2 * o));
        pos.hash ^= zobrist.castle[2 * o];
      }
    }
    remove_piece(v.color(), v.type(), v.slot());
    pos.captured = v;
  }

  if (m.is_promotion()) {
    add_piece(s, m.promotion_type(), to);
    remove_piece(s, PAWN, p.slot());
    pos.en_passant = OUT;
    return;
  }

  if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    Square corner, castled;
    castle_rook_squares(s, type, corner, castled);
    relocate(board, pieces, corner, castled);
    pos.hash ^= zobrist.pieces[s][ROOK][corner] ^ zobrist.pieces[s][ROOK][castled];
    pos.castled |= 1u << s;
  }

  relocate(board, pieces, from, to);
  pos.hash ^= zobrist.pieces[s][p.type()][from] ^ zobrist.pieces[s][p.type()][to];

  if (type == DOUBLE_PAWN_PUSH) {
    pos.en_passant = static_cast<Square>((from + to) / 2);
    pos.hash ^= zobrist.en_passant[pos.en_passant];
  } else {
    pos.en_passant = OUT;
  }
}

void Game::undo_move(Move m) {
  const MoveType type = m.type();
  if (type == NULL_MOVE) {
    del_position();
    return;
  }
  const Square from = m.from(), to = m.to();
  const Piece q(board.cells[to]);
  if (m.is_promotion()) {
    add_piece(q.color(), PAWN, from);
    remove_piece(q.color(), q.type(), q.slot());
  } else {
    board.cells[from] = q.code;
    pieces.squares[q.color()][q.type()][q.slot()] = from;
  }
  if (m.is_capture()) {
    const Piece v = current_position().captured;
    Square at = to;
    if (type == EN_PASSANT) {
      board.cells[to] = 0;
      at = static_cast<Square>(to + PAWN_PUSH_DIRS[current_position().side]);
    }
    add_piece(v.color(), v.type(), at);
  } else {
    board.cells[to] = 0;
  }
  del_position();
  if (type == KING_CASTLE || type == QUEEN_CASTLE) {
    Square corner, castled;
    castle_rook_squares(current_position().side, type, corner, castled);
    relocate(board, pieces, castled, corner);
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
