#pragma once
// The 16-bit move code and its coordinate text.

#include <cstdint>
#include <ostream>
#include <string>

#include "piece.h"
#include "square.h"

enum MoveType : uint8_t {
  QUIET_MOVE = 0,
  DOUBLE_PAWN_PUSH = 1,
  KING_CASTLE = 2,
  QUEEN_CASTLE = 3,
  CAPTURE = 4,
  EN_PASSANT = 5,
  NULL_MOVE = 6,
  KNIGHT_PROMOTION = 8,
  BISHOP_PROMOTION = 9,
  ROOK_PROMOTION = 10,
  QUEEN_PROMOTION = 11,
  KNIGHT_PROMOTION_CAPTURE = 12,
  BISHOP_PROMOTION_CAPTURE = 13,
  ROOK_PROMOTION_CAPTURE = 14,
  QUEEN_PROMOTION_CAPTURE = 15
};

inline constexpr uint8_t PROMOTION_TYPES[8] = {KNIGHT, BISHOP, ROOK, QUEEN,
                                              KNIGHT, BISHOP, ROOK, QUEEN};
inline constexpr uint8_t CASTLE_SIDES[2] = {KING, QUEEN};

// From the high bits down: origin file, origin rank, target file, target rank, type.
struct Move {
  uint16_t code = NULL_MOVE;

  constexpr Move() = default;
  constexpr explicit Move(uint16_t c) : code(c) {}
  constexpr Move(Square from, Square to, MoveType type)
      : code(static_cast<uint16_t>(((from & 7) << 13) | ((from >> 4) << 10) | ((to & 7) << 7) |
                                   (to & 0x70) | type)) {}

  constexpr Square from() const {
    return static_cast<Square>((((code >> 10) & 7) << 4) | (code >> 13));
  }
  constexpr Square to() const { return static_cast<Square>((code & 0x70) | ((code >> 7) & 7)); }
  constexpr MoveType type() const { return static_cast<MoveType>(code & 15); }

  constexpr bool is_null() const { return type() == NULL_MOVE; }
  // Bit 2 of the type: every capture, en passant included, and the null move.
  constexpr bool has_capture_bit() const { return (code & 4) != 0; }
  constexpr bool is_capture() const { return has_capture_bit() && type() != NULL_MOVE; }
  // Bit 2 or bit 3: a capture or a promotion (or the null move).
  constexpr bool captures_or_promotes() const { return (code & 12) != 0; }
  // A quiet move or a double push: no capture, promotion or castling (bits 1 to 3 clear).
  constexpr bool is_plain() const { return (code & 14) == 0; }
  constexpr bool is_promotion() const { return (code & 8) != 0; }
  constexpr bool is_castle() const { return type() == KING_CASTLE || type() == QUEEN_CASTLE; }

  constexpr PieceType promotion_type() const {
    return is_promotion() ? static_cast<PieceType>(PROMOTION_TYPES[type() - 8]) : EMPTY;
  }
  constexpr PieceType castle_side() const {
    return is_castle() ? static_cast<PieceType>(CASTLE_SIDES[type() - 2]) : EMPTY;
  }

  std::string to_string() const;

  constexpr bool operator==(Move o) const { return code == o.code; }
  constexpr bool operator!=(Move o) const { return code != o.code; }
};

static_assert(sizeof(Move) == 2, "moves are stored as 16-bit codes");
static_assert(Move().code == 6, "the default move is the null move");
static_assert(Move(0x14, 0x34, DOUBLE_PAWN_PUSH).from() == 0x14 &&
                  Move(0x14, 0x34, DOUBLE_PAWN_PUSH).to() == 0x34,
              "squares read back");

std::ostream& operator<<(std::ostream& os, Move m);
