#pragma once
// Hash keys drawn in a fixed order from the standard 64-bit Mersenne Twister, so every
// game of every run hashes alike.

#include <cstdint>
#include <random>

class Zobrist {
 public:
  Zobrist();

  uint64_t gen_key() { return generator(); }

  uint64_t pieces[2][7][128];
  uint64_t side;
  uint64_t castle[4];
  uint64_t en_passant[128];
  std::mt19937_64 generator;
};
