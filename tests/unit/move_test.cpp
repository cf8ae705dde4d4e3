/*
 * Pins the 16-bit move encoding and the questions asked of it. One table builds moves from squares
 * and type and checks the packed code, the unpacked fields and the coordinate text; a second goes
 * through move types and checks the predicates that read the type bits. Null moves and equality
 * get their own tests, because nullness looks at the type alone while equality compares the whole
 * code.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "move.h"

namespace {

struct MoveCase {
  Square from, to;
  MoveType type;
  // From file, from rank, to file and to rank take three bits each above the four type bits,
  // filling all 16. For e2e4 that is 0x8000 + 0x400 + 0x200 + 0x30 + 1 = 0x8631.
  uint16_t code;
  const char* text;
};

// e2 = 0x14, e4 = 0x34, e7 = 0x64, e8 = 0x74, d7 = 0x63, e1 = 0x04, g1 = 0x06.
constexpr MoveCase MOVE_CASES[] = {
    {0x14, 0x34, DOUBLE_PAWN_PUSH, (4 << 13) | (1 << 10) | (4 << 7) | (3 << 4) | 1, "e2e4"},
    {0x64, 0x74, QUEEN_PROMOTION, (4 << 13) | (6 << 10) | (4 << 7) | (7 << 4) | 11, "e7e8q"},
    {0x63, 0x74, KNIGHT_PROMOTION_CAPTURE, (3 << 13) | (6 << 10) | (4 << 7) | (7 << 4) | 12,
     "d7e8n"},
    {0x04, 0x06, KING_CASTLE, (4 << 13) | (0 << 10) | (6 << 7) | (0 << 4) | 2, "e1g1"},
    {0x00, 0x77, CAPTURE, (0 << 13) | (0 << 10) | (7 << 7) | (7 << 4) | 4, "a1h8"},
    {0x77, 0x00, QUIET_MOVE, (7 << 13) | (7 << 10) | (0 << 7) | (0 << 4) | 0, "h8a1"},
    {0x61, 0x70, BISHOP_PROMOTION, (1 << 13) | (6 << 10) | (0 << 7) | (7 << 4) | 9, "b7a8b"},
    {0x16, 0x07, ROOK_PROMOTION_CAPTURE, (6 << 13) | (1 << 10) | (7 << 7) | (0 << 4) | 14,
     "g2h1r"},
};

TEST(Move, PacksFieldsAndWritesCoordinates) {
  for (const MoveCase& c : MOVE_CASES) {
    SCOPED_TRACE(c.text);
    const Move m(c.from, c.to, c.type);
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.from(), c.from);
    EXPECT_EQ(m.to(), c.to);
    EXPECT_EQ(m.type(), c.type);
    EXPECT_EQ(m.to_string(), c.text);
    std::ostringstream out;
    out << m;
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(Move, AnyCodeOfTypeNullWritesHash) {
  EXPECT_EQ(Move().code, NULL_MOVE);
  // All four codes end in the nibble 6, the null type, and differ in the square bits, which must
  // not matter.
  for (uint16_t code : {0x0006, 0x0016, 0xFFF6, 0x8A56}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(Move(code).is_null());
    EXPECT_EQ(Move(code).to_string(), "#");
  }
  EXPECT_FALSE(Move(0x0007).is_null());
}

TEST(Move, EqualityIsTheWholeCode) {
  EXPECT_EQ(Move(0x14, 0x34, DOUBLE_PAWN_PUSH), Move(0x14, 0x34, DOUBLE_PAWN_PUSH));
  EXPECT_NE(Move(0x14, 0x34, DOUBLE_PAWN_PUSH), Move(0x14, 0x34, QUIET_MOVE));
  EXPECT_NE(Move(0x0006), Move(0xFFF6));  // both null, still different codes
}

struct TypeCase {
  MoveType type;
  PieceType promotion;
  // The side castled to, or EMPTY for a move that is no castling.
  PieceType castle;
  bool capture;
  bool plain;  // neither capture nor promotion nor castling
};

constexpr TypeCase TYPE_CASES[] = {
    {QUIET_MOVE, EMPTY, EMPTY, false, true},
    {DOUBLE_PAWN_PUSH, EMPTY, EMPTY, false, true},
    {KING_CASTLE, EMPTY, KING, false, false},
    {QUEEN_CASTLE, EMPTY, QUEEN, false, false},
    {CAPTURE, EMPTY, EMPTY, true, false},
    {EN_PASSANT, EMPTY, EMPTY, true, false},
    {NULL_MOVE, EMPTY, EMPTY, false, false},
    {KNIGHT_PROMOTION, KNIGHT, EMPTY, false, false},
    {BISHOP_PROMOTION, BISHOP, EMPTY, false, false},
    {ROOK_PROMOTION, ROOK, EMPTY, false, false},
    {QUEEN_PROMOTION, QUEEN, EMPTY, false, false},
    {KNIGHT_PROMOTION_CAPTURE, KNIGHT, EMPTY, true, false},
    {BISHOP_PROMOTION_CAPTURE, BISHOP, EMPTY, true, false},
    {ROOK_PROMOTION_CAPTURE, ROOK, EMPTY, true, false},
    {QUEEN_PROMOTION_CAPTURE, QUEEN, EMPTY, true, false},
};

TEST(Move, TypeBitsDecode) {
  for (const TypeCase& c : TYPE_CASES) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const Move m(0x14, 0x24, c.type);
    EXPECT_EQ(m.promotion_type(), c.promotion);
    EXPECT_EQ(m.castle_side(), c.castle);
    EXPECT_EQ(m.is_capture(), c.capture);
    EXPECT_EQ(m.is_promotion(), c.promotion != EMPTY);
    // The search's tests of the type bits; the null move carries the capture bit.
    EXPECT_EQ(m.is_plain(), c.plain);
    // CAPTURE is 4 and the null type is 6, so both have bit 4 set. is_capture() rules the null
    // move out, while this test and captures_or_promotes() let it through.
    EXPECT_EQ(m.has_capture_bit(), c.capture || c.type == NULL_MOVE);
    EXPECT_EQ(m.captures_or_promotes(), c.capture || c.promotion != EMPTY || c.type == NULL_MOVE);
  }
}

}  // namespace
