/*
 * Pins down two byte encodings: the piece code and the 0x88 board square. Pieces are built from
 * raw codes or from fields and read back as text, colour, kind and slot. Squares are checked
 * through on_board, the SQUARES list and the step tables, with file and rank arithmetic as the
 * independent reference.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "piece.h"
#include "square.h"

namespace {

struct PieceCase {
  uint8_t code;
  const char* text;
};

constexpr PieceCase PIECE_CASES[] = {
    {0x00, " "},
    {0x02, "P"},  {0x03, "p"},  {0x04, "N"}, {0x05, "n"}, {0x06, "B"}, {0x07, "b"},
    {0x08, "R"},  {0x09, "r"},  {0x0A, "Q"}, {0x0B, "q"}, {0x0C, "K"}, {0x0D, "k"},
    {0x1C, "K"},  {0x85, "n"},  // slot bits play no part
    {0x0E, " "},  // kind 7 is no piece
};

TEST(Piece, Letters) {
  for (const PieceCase& c : PIECE_CASES) {
    // The cast makes the trace show a number instead of a character.
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(Piece(c.code).to_string(), c.text);
    std::ostringstream out;
    out << Piece(c.code);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(Piece, FieldsReadBack) {
  const Piece p(BLACK, ROOK, 8);
  // Slot 8 in the high four bits, rook (4) in the next three, black (1) in the lowest: 0x80 + 0x08
  // + 0x01.
  EXPECT_EQ(p.code, 0x89);
  EXPECT_EQ(p.color(), BLACK);
  EXPECT_EQ(p.type(), ROOK);
  EXPECT_EQ(p.slot(), 8);
  EXPECT_FALSE(p.is_empty());
  EXPECT_EQ(Piece(BLACK, KNIGHT).code, 5);
  EXPECT_TRUE(Piece().is_empty());
  EXPECT_TRUE(Piece(0x01).is_empty());
  EXPECT_TRUE(Piece(0xF0).is_empty());  // slot bits alone are no piece
  EXPECT_EQ(other(WHITE), BLACK);
  EXPECT_EQ(other(BLACK), WHITE);
}

TEST(Square, OnBoardTest) {
  struct Case {
    int square;
    bool on;
  };
  // Bit 3 flags a file overflow and bit 7 a rank overflow: 0x7F fails on the first, 0xF7 on the
  // second.
  constexpr Case cases[] = {{0x00, true},  {0x07, true},  {0x70, true},  {0x77, true},
                            {OUT, false},  {0x08, false}, {0x80, false}, {0x88, false},
                            {0x7F, false}, {0xF7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.square);
    EXPECT_EQ(on_board(c.square), c.on);
  }
}

TEST(Square, SquaresListsTheBoardRankByRank) {
  int n = 0;
  // OUT ends the list. Entry 9 must be file 1, rank 1.
  for (const Square* s = SQUARES; *s != OUT; ++s, ++n) {
    EXPECT_EQ(*s, make_square(n % 8, n / 8));
  }
  EXPECT_EQ(n, 64);
}

// Every step from every square either lands on the board or is caught by the 0x88 test.
TEST(Square, StepsLeaveTheBoardOnlyThroughTheTest) {
  for (int type = KNIGHT; type <= KING; ++type) {
    for (int step : PIECES_DIRS[type]) {
      if (step == 0) break;
      for (const Square* s = SQUARES; *s != OUT; ++s) {
        // Splits a step into files and ranks. For 14, (22 & 15) - 8 gives -2 files, and (14 + 2) /
        // 16 gives 1 rank.
        const int file = file_of(*s) + ((step + 8) & 15) - 8;
        const int rank = rank_of(*s) + (step - (((step + 8) & 15) - 8)) / 16;
        const bool inside = file >= 0 && file < 8 && rank >= 0 && rank < 8;
        // The cast wraps negative sums: square 0 with step -1 becomes 0xFF, which the test
        // rejects.
        EXPECT_EQ(on_board(static_cast<uint8_t>(*s + step)), inside)
            << "square " << int(*s) << " step " << step;
      }
    }
  }
}

}  // namespace
