#include <cstring>
#include <sstream>

#include "game.h"
#include "numbers.h"

namespace {

int piece_type_of(char ch) {
  const char* p = std::strchr(PIECE_CHARS, ch >= 'a' ? ch - 32 : ch);
  return (p && *p) ? static_cast<int>(p - PIECE_CHARS) + 1 : 0;
}

// The leading integer of a word, as stream extraction would read it; false when there is none.
// Beyond 64 bits it only has to stay out of range of the field it is read for.
bool leading_number(const std::string& word, long long& value) {
  long long v = 0;
  const LeadingInteger read = read_integer(word, v);
  if (!read.found) return false;
  value = read.in_range ? v : (word[0] == '-' ? -1 : 1LL << 40);
  return true;
}

struct Placement {
  uint8_t cells[128] = {};  // colour + 2 x kind, 0 when empty
};

// Field 1 must describe exactly eight ranks of eight squares from the accepted characters.
bool parse_placement(const std::string& field, Placement& out) {
  int rank = 7, file = 0;
  for (char ch : field) {
    if (ch == '/') {
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
      if (file > 8) return false;
    } else if (const int t = piece_type_of(ch)) {
      if (file >= 8) return false;
      const Color c = ch >= 'a' ? BLACK : WHITE;
      out.cells[make_square(file, rank)] = Piece(c, static_cast<PieceType>(t)).code;
      ++file;
    } else {
      return false;
    }
  }
  return rank == 0 && file == 8;
}

bool piece_at(const Placement& p, Square sq, Color c, PieceType t) {
  return p.cells[sq] == Piece(c, t).code;
}

}  // namespace

bool Game::init(const std::string& fen) {
  std::istringstream in(fen);
  std::string field1, castling, en_passant_word;
  char side_char = 0;
  if (!(in >> field1) || !(in >> side_char) || !(in >> castling) || !(in >> en_passant_word))
    return false;

  Placement placement;
  if (!parse_placement(field1, placement)) return false;

  int counts[2][7] = {};
  for (Square sq : SQUARES) {
    if (sq == OUT) break;
    const Piece p(placement.cells[sq]);
    if (p.is_empty()) continue;
    if (++counts[p.color()][p.type()] > MAX_OF_KIND) return false;
    if (p.type() == PAWN && (rank_of(sq) == 0 || rank_of(sq) == 7)) return false;
  }
  for (auto& c : counts)
    if (c[KING] != 1 || c[PAWN] > 8) return false;

  const Color side = side_char == 'b' ? BLACK : WHITE;

  // Rights whose king or rook has left its start square are dropped, as GUIs expect.
  uint32_t rights = 0;
  for (char ch : castling) {
    if (ch == 'K') rights |= 2;
    if (ch == 'Q') rights |= 1;
    if (ch == 'k') rights |= 8;
    if (ch == 'q') rights |= 4;
  }
  for (int c = 0; c < 2; ++c) {
    const Square r = static_cast<Square>(112 * c);
    const Color col = static_cast<Color>(c);
    if (!piece_at(placement, static_cast<Square>(r + 4), col, KING)) rights &= ~(3u << (2 * c));
    if (!piece_at(placement, static_cast<Square>(r + 7), col, ROOK)) rights &= ~(2u << (2 * c));
    if (!piece_at(placement, r, col, ROOK)) rights &= ~(1u << (2 * c));
  }

  // An en-passant square that no double push of the side that just moved could have made
  // is read as none.
  Square ep = OUT;
  if (en_passant_word.size() >= 2 && en_passant_word[0] >= 'a' && en_passant_word[0] <= 'h' &&
      en_passant_word[1] >= '1' && en_passant_word[1] <= '8') {
    const Square sq = make_square(en_passant_word[0] - 'a', en_passant_word[1] - '1');
    const Color mover = other(side);
    const Square pushed = static_cast<Square>(sq + PAWN_PUSH_DIRS[mover]);
    if (rank_of(sq) == (side == WHITE ? 5 : 2) && placement.cells[sq] == 0 &&
        piece_at(placement, pushed, mover, PAWN))
      ep = sq;
  }

  long long halfmove = 0, fullmove = 1;
  std::string word;
  if (in >> word) {
    if (!leading_number(word, halfmove)) halfmove = 0;
    if (in >> word && !leading_number(word, fullmove)) fullmove = 1;
  }
  if (halfmove < 0) halfmove = 0;
  if (halfmove > 255) halfmove = 255;
  if (fullmove < 1) fullmove = 1;
  if (fullmove > 32767) fullmove = 32767;

  // Build the new state in place, keeping the old one to put back on refusal.
  const Board old_board = board;
  const Pieces old_pieces = pieces;
  const uint16_t old_offset = positions.ply_offset, old_current = positions.current;
  const Position old_record = positions.stack[0];

  board = Board();
  for (auto& colour : pieces.squares)
    for (auto& kind : colour)
      for (auto& sq : kind) sq = OUT;
  std::memset(pieces.counts, 0, sizeof pieces.counts);
  std::memset(pieces.totals, 0, sizeof pieces.totals);
  positions.current = 0;
  positions.stack[0] = Position();
  // In the order of the text, from a8: slot 0 of each kind is its first piece there, and
  // move generation walks the lists in slot order.
  for (int rank = 7; rank >= 0; --rank)
    for (int file = 0; file < 8; ++file) {
      const Square sq = make_square(file, rank);
      const Piece p(placement.cells[sq]);
      if (!p.is_empty()) add_piece(p.color(), p.type(), sq);
    }
  Position& record = positions.stack[0];
  record.side = side;
  record.castle_rights = rights;
  record.en_passant = ep;
  record.halfmove_clock = static_cast<uint8_t>(halfmove);

  // The side not to move must not stand in check: its king could be taken.
  if (is_check(other(side))) {
    board = old_board;
    pieces = old_pieces;
    positions.ply_offset = old_offset;
    positions.current = old_current;
    positions.stack[0] = old_record;
    return false;
  }

  for (int i = 1; i < MAX_POSITIONS; ++i) positions.stack[i] = Position();
  positions.ply_offset =
      static_cast<uint16_t>(2 * (fullmove - 1) + (side == BLACK ? 1 : 0));
  positions.setup_ply = positions.ply_offset;
  return true;
}
