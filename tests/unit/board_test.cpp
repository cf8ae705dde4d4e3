/*
 * Tests the board apart from search: the table looked up by the difference of two squares, the
 * attack and movement queries, and the text a board writes to a stream. The table tests need only
 * a default-constructed board, while the query tests load a fresh game from each FEN and ask its
 * board directly, handing is_attacked the same game's piece lists. The text tests compare whole
 * output as well as line counts and widths, so a stray space fails them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board.h"
#include "test_helpers.h"

namespace {

using qt::sq;

// The expected entry for going from one square to another. The direction is signed and belongs to
// from: a1 to h8 gives 17, h8 to a1 gives -17. For a knight it is the whole jump, 33 from a1 to
// b3, since there is no smaller step to repeat.
struct TableEntry {
  Square from, to;
  int attacks, dir;
};

// Along a rank the entry is 48 and along a diagonal 40; neighbouring squares add 64, giving 112
// and 104. A knight's jump gives 4. A square paired with itself, or with one no line or jump
// reaches (a1 to b4), gives 0 in both tables.
TEST(Board, AttackAndDirectionEntries) {
  const Board b;
  const TableEntry cases[] = {
      {sq("a1"), sq("b1"), 112, 1},  {sq("a1"), sq("b3"), 4, 33},
      {sq("a1"), sq("h8"), 40, 17},  {sq("h8"), sq("a1"), 40, -17},
      {sq("a1"), sq("c1"), 48, 1},   {sq("a1"), sq("a1"), 0, 0},
      {sq("e4"), sq("f5"), 104, 17}, {sq("e4"), sq("c3"), 4, -18},
      {sq("a1"), sq("b4"), 0, 0},
  };
  for (const auto& c : cases) {
    const int i = Board::index(c.from, c.to);
    EXPECT_EQ(b.attacks[i], c.attacks) << "entry " << i;
    EXPECT_EQ(b.dirs[i], c.dir) << "entry " << i;
  }
  // These three pin the formula from - to + 119 on a board with 16 numbers to a rank, where a1 is
  // 0, b1 is 1 and h8 is 119: 0 - 1 + 119 = 118. The extremes 0 and 238 show that no pair of real
  // squares can index below the table or past its 240 entries.
  EXPECT_EQ(Board::index(sq("a1"), sq("b1")), 118);
  EXPECT_EQ(Board::index(sq("a1"), sq("h8")), 0);
  EXPECT_EQ(Board::index(sq("h8"), sq("a1")), 238);
}

TEST(Board, AttackTableHoldsOnlyTheFivePatterns) {
  const Board b;
  int nonzero = 0;
  for (int i = 0; i < 240; ++i) {
    // Both tables must agree on which differences are empty, so a zero attack entry needs a zero
    // direction and a nonzero one needs a step to walk by.
    if (b.attacks[i] == 0) {
      EXPECT_EQ(b.dirs[i], 0) << i;
      continue;
    }
    ++nonzero;
    const int a = b.attacks[i];
    EXPECT_TRUE(a == 4 || a == 40 || a == 48 || a == 104 || a == 112) << i << ": " << a;
    EXPECT_NE(b.dirs[i], 0) << i;
  }
  // Eight line directions with distances 1 to 7 make 56 entries, and the eight knight jumps make
  // 64. A larger count would mean that some unreachable difference was filled in.
  EXPECT_EQ(nonzero, 64);
}

// The attacking side is named on its own because it need not be the side to move: the FENs here
// all have White to move, yet some rows ask about Black.
struct AttackCase {
  const char* fen;
  Color by;
  const char* square;
  bool attacked;
};

// The wrap rows guard the square numbering: with eight numbers to a rank, h4 would be 31 and a
// pawn's step of 9 would land on 40, which is a6.
TEST(Board, IsAttacked) {
  const AttackCase cases[] = {
      // A slider stops at the first piece, of either colour.
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", WHITE, "a8", false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "a8", true},
      {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a4", true},
      {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a5", false},
      // Pawns take forward diagonally only.
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "d5", true},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "f5", true},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "e5", false},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "d3", false},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", BLACK, "d4", true},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", BLACK, "f4", true},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", BLACK, "e4", false},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", BLACK, "d6", false},
      {"4k3/8/8/8/8/8/PPPPPPPP/7K w - - 0 1", WHITE, "c1", false},
      // No wrap from the h-file to the a-file.
      {"4k3/8/8/8/7P/8/8/4K3 w - - 0 1", WHITE, "a6", false},
      {"4k3/8/8/8/7P/8/8/4K3 w - - 0 1", WHITE, "g5", true},
      // Knights jump, kings reach one square.
      {"4k3/8/8/8/8/8/3PPP2/4KN2 w - - 0 1", WHITE, "h2", true},
      {"4k3/8/8/8/8/8/3PPP2/4KN2 w - - 0 1", WHITE, "h3", false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "d2", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "c3", false},
      // Bishops and queens on diagonals, the queen on lines too.
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", WHITE, "h6", true},
      {"4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", WHITE, "h6", false},
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", WHITE, "c2", false},
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", WHITE, "h8", true},
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", WHITE, "d8", true},
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", WHITE, "e6", false},
      // The attacked square itself may hold a piece of either colour.
      {"4k3/8/8/8/8/8/8/R2nK3 w - - 0 1", WHITE, "d1", true},
      {"4k3/8/8/8/8/8/8/R2nK3 w - - 0 1", BLACK, "e1", false},
      {"4k3/8/8/8/8/8/8/R2nK3 w - - 0 1", BLACK, "e3", true},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    EXPECT_EQ(g->board.is_attacked(c.by, sq(c.square), g->pieces), c.attacked)
        << c.fen << " " << c.square;
  }
}

// The move is four characters, origin then target, with no move type, so a row cannot mark a move
// as castling or en passant.
struct GoCase {
  const char* fen;
  const char* move;
  bool can;
};

// can_go sees only a piece, two squares and the cells. Hence e1g1 is refused as a king move, e5d6
// is refused when d6 is empty, and e7e5 is accepted although White is to move.
TEST(Board, CanGo) {
  const GoCase cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", true},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3", true},
      {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", false},
      {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2e4", false},
      {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2e3", true},
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e5", false},
      {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", "e5d6", false},
      {"4k3/8/3n4/4P3/8/8/8/4K3 w - - 0 1", "e5d6", true},
      {"4k3/8/4n3/4P3/8/8/8/4K3 w - - 0 1", "e5e6", false},
      {"4k3/8/8/4P3/3n4/8/8/4K3 w - - 0 1", "e5d4", false},
      {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", "e7e5", true},
      {"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "e6e4", false},
      {"4k3/8/8/8/8/8/3P4/1N2K3 w - - 0 1", "b1d2", false},
      {"4k3/8/8/8/8/8/3p4/1N2K3 w - - 0 1", "b1d2", true},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1b3", false},
      {"4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", "c1e3", false},
      {"4k3/8/8/8/8/8/3p4/2B1K3 w - - 0 1", "c1d2", true},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1b2", false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1e1", false},
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4a7", true},
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4e6", false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1g1", false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1f2", true},
  };
  for (const auto& c : cases) {
    const auto g = qt::load(c.fen);
    // sq reads just the first two characters, so the whole move text serves for the origin and the
    // text from its third character for the target.
    const Square from = sq(c.move), to = sq(c.move + 2);
    EXPECT_EQ(g->board.can_go(Piece(g->board.cells[from]), from, to), c.can) << c.fen << " " << c.move;
  }
}

// getline drops the line ends, and a final newline yields no extra empty entry, so the counts
// below are of written lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Board, StartPositionText) {
  const auto g = qt::load(DEFAULT_FEN);
  std::ostringstream out;
  out << g->board;
  const std::string border = "     +---+---+---+---+---+---+---+---+";
  const std::string expected = "\n" + border + "\n" +
                               "   8 | r | n | b | q | k | b | n | r |\n" + border + "\n" +
                               "   7 | p | p | p | p | p | p | p | p |\n" + border + "\n" +
                               "   6 |   | . |   | . |   | . |   | . |\n" + border + "\n" +
                               "   5 | . |   | . |   | . |   | . |   |\n" + border + "\n" +
                               "   4 |   | . |   | . |   | . |   | . |\n" + border + "\n" +
                               "   3 | . |   | . |   | . |   | . |   |\n" + border + "\n" +
                               "   2 | P | P | P | P | P | P | P | P |\n" + border + "\n" +
                               "   1 | R | N | B | Q | K | B | N | R |\n" + border + "\n" +
                               "       a   b   c   d   e   f   g   h \n";
  EXPECT_EQ(out.str(), expected);
  const auto lines = lines_of(out.str());
  // One empty line, nine borders, eight ranks and the file letters make 19. Borders and ranks are
  // 5 characters of margin plus 33 of grid; the last line is 37 because it ends in a space after
  // the h.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "");
  for (size_t i = 1; i < 18; ++i) EXPECT_EQ(lines[i].size(), 38u) << i;
  EXPECT_EQ(lines[18].size(), 37u);
}

TEST(Board, EmptyBoardText) {
  const Board b;
  std::ostringstream out;
  out << b;
  const auto lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 19u);
  const std::string odd = "| . |   | . |   | . |   | . |   |";   // ranks 1, 3, 5, 7
  const std::string even = "|   | . |   | . |   | . |   | . |";  // ranks 2, 4, 6, 8
  for (int r = 8; r >= 1; --r) {
    const std::string& line = lines[2 * (8 - r) + 2];
    EXPECT_EQ(line, "   " + std::to_string(r) + " " + (r % 2 ? odd : even)) << r;
  }
  EXPECT_EQ(lines[18], "       a   b   c   d   e   f   g   h ");
}

}  // namespace
