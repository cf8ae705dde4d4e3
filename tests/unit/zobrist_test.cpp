#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "square.h"
#include "zobrist.h"

namespace {

// Outputs of the standard generator at its default seed; outputs[0] is output number 1.
std::vector<uint64_t> reference_outputs(int n) {
  std::mt19937_64 generator(5489);
  std::vector<uint64_t> out(n);
  for (auto& x : out) x = generator();
  return out;
}

TEST(Zobrist, KeysAreTheGeneratorOutputsInOrder) {
  const auto z = std::make_unique<Zobrist>();
  const auto out = reference_outputs(1926);
  // Anchors: the first output of the default-seeded generator is a published constant.
  EXPECT_EQ(z->side, 14514284786278117030ull);
  EXPECT_EQ(z->side, out[0]);
  EXPECT_EQ(z->pieces[WHITE][EMPTY][0], out[1]);
  EXPECT_EQ(z->en_passant[OUT], out[1917]);  // output number 1918
  for (int c = 0; c < 2; ++c)
    for (int t = 0; t < 7; ++t)
      for (int sq = 0; sq < 128; ++sq)
        ASSERT_EQ(z->pieces[c][t][sq], out[1 + (c * 7 + t) * 128 + sq]) << c << " " << t << " " << sq;
  for (int b = 0; b < 4; ++b) EXPECT_EQ(z->castle[b], out[1793 + b]) << b;
  for (int sq = 0; sq < 128; ++sq) ASSERT_EQ(z->en_passant[sq], out[1797 + sq]) << sq;
  // The generator goes on where the drawing stopped.
  EXPECT_EQ(z->gen_key(), out[1925]);
}

TEST(Zobrist, EveryObjectHoldsTheSameKeys) {
  const auto a = std::make_unique<Zobrist>();
  const auto b = std::make_unique<Zobrist>();
  EXPECT_EQ(0, std::memcmp(a->pieces, b->pieces, sizeof a->pieces));
  EXPECT_EQ(a->side, b->side);
  EXPECT_EQ(0, std::memcmp(a->castle, b->castle, sizeof a->castle));
  EXPECT_EQ(0, std::memcmp(a->en_passant, b->en_passant, sizeof a->en_passant));
  EXPECT_EQ(a->gen_key(), b->gen_key());
}

}  // namespace
