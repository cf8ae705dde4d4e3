#pragma once
// Piece lists and the per-ply stack of position records.

#include <cstdint>

#include "piece.h"
#include "square.h"

// Slots per colour and kind; a kind whose list is full gets no promotion.
inline constexpr int MAX_OF_KIND = 9;

struct Pieces {
  uint8_t squares[2][7][MAX_OF_KIND];
  uint8_t counts[2][7];
  uint8_t totals[2];
};

struct Position {
  uint64_t hash = 0;
  uint64_t material_hash = 0;
  Piece captured;
  uint32_t castle_rights = 0;  // bit 2c: queen side of colour c; bit 2c + 1: king side
  uint32_t castled = 0;        // bit c: colour c has castled
  Square en_passant = OUT;
  uint8_t halfmove_clock = 0;
  uint8_t null_move_allowed = 1;
  Color side = WHITE;
};

inline constexpr int MAX_POSITIONS = 512;

struct Positions {
  bool is_repetition() const;

  Position stack[MAX_POSITIONS];
  uint16_t ply_offset = 0;
  uint16_t current = 0;
  // The game's ply when the position was loaded: a time control counts its moves from there,
  // not from the move number that the position's text gives.
  uint16_t setup_ply = 0;
};
