/*
 * Precomputes, for each distance between two squares, which kinds of piece cover it on an empty
 * board and with what step, then answers attack and move questions from those tables. A table hit
 * settles knights and kings at once; sliders still need a walk over cells to find blockers.
 * is_attacked starts from the piece lists, so cells and lists must agree when it is called. The
 * rest draws the board as text.
 */
#include "board.h"

#include <cstring>
#include <sstream>

#include "position.h"

// Square pairs with the same difference share one entry and write the same values to it. From a1
// (0) to c3 (34) the index is 0 - 34 + 119 = 85, which gets the bishop and queen bits and step 17.
Board::Board() {
  std::memset(cells, 0, sizeof cells);
  std::memset(attacks, 0, sizeof attacks);
  std::memset(dirs, 0, sizeof dirs);
  for (int i = 0; SQUARES[i] != OUT; ++i) {
    const Square from = SQUARES[i];
    for (int j = 0; SQUARES[j] != OUT; ++j) {
      const Square to = SQUARES[j];
      for (uint8_t t : NON_PAWN_TYPES) {
        for (int d = 0; d < 8 && PIECES_DIRS[t][d] != 0; ++d) {
          const int s = PIECES_DIRS[t][d];
          for (uint8_t x = static_cast<uint8_t>(from + s); on_board(x);
               x = static_cast<uint8_t>(x + s)) {
            if (x == to) {
              attacks[index(from, to)] |= 1 << t;
              dirs[index(from, to)] = s;
              break;
            }
            // Knights and kings take a single step, so their ray ends after the first square.
            if (t == KNIGHT || t == KING) break;
          }
        }
      }
    }
  }
}

bool Board::is_attacked(Color c, Square sq, const Pieces& pieces) const {
  // A pure question, so the cheapest attackers are asked first: pawns, then knights and
  // the king by table alone, then sliders with a walk.
  const uint8_t pawn = Piece(c, PAWN).code;
  const Color o = other(c);
  // Pawn attacks are looked up backwards: a pawn of c attacks sq from where a pawn of the other
  // colour on sq could capture. A white pawn on d4 attacks e5, and d4 is a black capture from e5.
  const Square p0 = static_cast<Square>(sq + PAWN_CAPTURE_DIRS[o][0]);
  const Square p1 = static_cast<Square>(sq + PAWN_CAPTURE_DIRS[o][1]);
  // The mask drops the list slot kept in the high bits of the cell, leaving colour and kind to
  // compare.
  if (on_board(p0) && (cells[p0] & 0x0F) == pawn) return true;
  if (on_board(p1) && (cells[p1] & 0x0F) == pawn) return true;

  const int* att = attacks + 119 - sq;  // att[f] is attacks[index(f, sq)]
  const int* dir = dirs + 119 - sq;
  const uint8_t* list = pieces.squares[c][KNIGHT];
  for (int i = 0, n = pieces.counts[c][KNIGHT]; i < n; ++i)
    if (att[list[i]] & (1 << KNIGHT)) return true;
  if (pieces.counts[c][KING] && (att[pieces.squares[c][KING][0]] & (1 << KING))) return true;
  for (int t = BISHOP; t <= QUEEN; ++t) {
    list = pieces.squares[c][t];
    for (int i = 0, n = pieces.counts[c][t]; i < n; ++i) {
      const Square f = list[i];
      if (!(att[f] & (1 << t))) continue;
      const int s = dir[f];
      // The walk needs no edge test: the table bit proves that sq lies on this ray, so x meets sq
      // before it could leave the board.
      Square x = static_cast<Square>(f + s);
      while (x != sq && (cells[x] & 0x0E) == 0) x = static_cast<Square>(x + s);
      if (x == sq) return true;
    }
  }
  return false;
}

// Tests movement and blockers only, not whether the mover's own king ends up in check. Castling
// and en passant get false: the king's table entries reach one step, and a pawn's diagonal step
// needs a piece on the target.
bool Board::can_go(Piece p, Square from, Square to) const {
  const Color c = p.color();
  const PieceType t = p.type();
  const Piece q(cells[to]);
  if (!q.is_empty() && q.color() == c) return false;
  if (t == PAWN) {
    const int step = PAWN_PUSH_DIRS[c];
    const int a = from + step;
    if (!q.is_empty()) return to == a - 1 || to == a + 1;
    if (to == a) return true;
    const int start_rank = c == WHITE ? 1 : 6;
    // The mask keeps the index inside cells even when a lies off the board.
    return to == a + step && Piece(cells[a & 0x7F]).is_empty() && rank_of(from) == start_rank;
  }
  const int k = index(from, to);
  if (!(attacks[k] & (1 << t))) return false;
  if (t == KNIGHT || t == KING) return true;
  const int s = dirs[k];
  for (Square x = static_cast<Square>(from + s); x != to; x = static_cast<Square>(x + s))
    if (!Piece(cells[x]).is_empty()) return false;
  return true;
}

std::string Board::to_string(const std::string (&squares)[128], int width) const {
  std::ostringstream out;
  const std::string border = "     +" + [&] {
    std::string s;
    for (int f = 0; f < 8; ++f) s += std::string(width, '-') + "+";
    return s;
  }();
  out << '\n';
  for (int r = 7; r >= 0; --r) {
    out << border << '\n';
    out << "   " << r + 1 << " ";
    for (int f = 0; f < 8; ++f) out << "|" << squares[make_square(f, r)];
    out << "|\n";
  }
  out << border << '\n';
  out << "     ";
  for (int f = 0; f < 8; ++f) {
    // With width 3 the letter is padded to three characters and followed by one space, four in all
    // like a cell and its border, which puts it under the middle of its column.
    out.width(width / 2 + 2);
    out << static_cast<char>('a' + f);
    out.width(width % 2);
    out << " ";
  }
  out << '\n';
  return out.str();
}

std::ostream& operator<<(std::ostream& os, Board board) {
  std::string squares[128];
  for (int sq = 0; sq < 128; ++sq) {
    const Piece p(board.cells[sq]);
    // Equal parity of file and rank means a dark square: a1 is 0 and 0, so it shows a dot when
    // empty.
    const bool dark = (file_of(static_cast<Square>(sq)) % 2) == (rank_of(static_cast<Square>(sq)) % 2);
    squares[sq] = " " + (p.is_empty() ? std::string(dark ? "." : " ") : p.to_string()) + " ";
  }
  return os << board.to_string(squares, 3);
}
