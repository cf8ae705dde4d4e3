/*
 * Packs a coloured piece and its slot in the piece list into one byte, so a board cell leads
 * straight to the list entry that holds its square.
 */
#pragma once
// Colours, piece kinds and the 8-bit piece code of a board cell.

#include <cstdint>
#include <ostream>
#include <string>

enum Color : uint8_t { WHITE = 0, BLACK = 1 };

constexpr Color other(Color c) { return static_cast<Color>(c ^ 1); }

enum PieceType : uint8_t { EMPTY = 0, PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING };

inline constexpr char PIECE_CHARS[] = "PNBRQK";
static_assert(sizeof(PIECE_CHARS) == 7, "one letter per kind from PAWN to KING");

// Bit 0 colour, bits 1-3 kind, bits 4-7 slot in the piece list.
struct Piece {
  uint8_t code = 0;

  constexpr Piece() = default;
  constexpr explicit Piece(uint8_t c) : code(c) {}
  // The slot has four bits, so a value above 15 would lose its top in the cast. A black knight in
  // slot 2 is 1 | 4 | 32 = 37.
  constexpr Piece(Color c, PieceType t, uint8_t slot = 0)
      : code(static_cast<uint8_t>(c | (t << 1) | (slot << 4))) {}

  // Tests the kind bits alone: a colour or slot bit does not make a cell occupied.
  constexpr bool is_empty() const { return (code & 0x0E) == 0; }
  constexpr Color color() const { return static_cast<Color>(code & 1); }
  constexpr PieceType type() const { return static_cast<PieceType>((code >> 1) & 7); }
  constexpr uint8_t slot() const { return code >> 4; }

  constexpr char letter() const {
    const unsigned t = type();
    const char c = (t >= 1 && t <= 6) ? PIECE_CHARS[t - 1] : ' ';
    return static_cast<char>(c + ((code & 1) ? 32 : 0));
  }
  std::string to_string() const { return std::string(1, letter()); }

  // The slot counts too, so two white rooks from different slots are unequal.
  constexpr bool operator==(Piece o) const { return code == o.code; }
  constexpr bool operator!=(Piece o) const { return code != o.code; }
};

static_assert(sizeof(Piece) == 1, "a board cell is one byte");
static_assert(Piece(BLACK, KNIGHT).code == 5, "colour + 2 x kind");

inline std::ostream& operator<<(std::ostream& os, Piece p) { return os << p.letter(); }
