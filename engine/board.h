#pragma once
// The 0x88 board with its attack and direction tables indexed by from - to + 119.

#include <cstdint>
#include <ostream>
#include <string>

#include "piece.h"
#include "square.h"

struct Pieces;

class Board {
 public:
  Board();

  bool is_attacked(Color c, Square sq, const Pieces& pieces) const;
  bool can_go(Piece p, Square from, Square to) const;
  std::string to_string(const std::string (&squares)[128], int width) const;

  static constexpr int index(Square from, Square to) { return from - to + 119; }

  uint8_t cells[128];
  int attacks[240];
  int dirs[240];
};

std::ostream& operator<<(std::ostream& os, Board board);
