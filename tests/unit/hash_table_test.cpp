/*
 * These tests pin down a hash table with one entry per slot, used here with transposition and
 * material values. The low bits of a hash choose the slot, the stored full hash decides between
 * hit and miss, and a new store replaces whatever was there. A stored hash of 0 doubles as the
 * mark of an empty slot, which explains several of the edge cases. The last test fixes the text
 * form of a transposition entry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "hash_table.h"

namespace {

using TTable = HashTable<Transposition>;
using MTable = HashTable<Material>;

Transposition entry(int16_t value, Move best, uint8_t depth, uint8_t bound) {
  Transposition t;
  t.value = value;
  t.best_move = best;
  t.depth = depth;
  t.bound = bound;
  return t;
}

// The value a miss returns. Bound 3 sets it apart from the entries stored in these tests, which
// use 0 to 2.
void expect_empty(const Transposition& t) {
  EXPECT_EQ(t.value, 0);
  EXPECT_EQ(t.best_move, Move());
  EXPECT_EQ(t.depth, 0);
  EXPECT_EQ(t.bound, 3);
}

// An entry takes 16 bytes and sizes round down, so 15 extra bytes add nothing. The minimum is one
// slot, even for 0 bytes.
TEST(HashTable, EntriesFollowTheByteSize) {
  const struct {
    uint32_t bytes;
    int32_t entries;
  } cases[] = {{1u << 20, 65536}, {(1u << 20) + 15, 65536}, {3u << 20, 196608},
               {32, 2},           {16, 1},                  // below one entry still gets one slot
               {15, 1},           {0, 1}};
  for (const auto& c : cases) {
    const TTable t(c.bytes);
    EXPECT_EQ(t.size(), c.entries) << c.bytes;
    EXPECT_EQ(t.usage(), 0) << c.bytes;
  }
}

// With a single slot all hashes collide, so the store under 7 evicts the first entry and usage
// stays at 1.
TEST(HashTable, TinyTableKeepsItsOneSlot) {
  for (uint32_t bytes : {0u, 15u}) {
    MTable t(bytes);
    bool miss = true;
    t.save(0xDEADBEEF12345678ull, -42);
    EXPECT_EQ(t.get(0xDEADBEEF12345678ull, miss), -42);
    EXPECT_FALSE(miss);
    t.save(7, 9);
    EXPECT_EQ(t.get(0xDEADBEEF12345678ull, miss), 0);
    EXPECT_TRUE(miss);
    EXPECT_EQ(t.usage(), 1);
  }
}

// There is no preference for depth or age: the depth 1 entry replaces the depth 9 one.
TEST(HashTable, SharedSlotKeepsTheLastStore) {
  TTable t(1u << 20);
  const uint64_t first = 0x0000000000001234ull;
  // With 65536 slots the index is the low 16 bits, 0x1234 for both hashes.
  const uint64_t second = 0x0000000000051234ull;  // same low 16 bits
  t.save(first, entry(10, Move(0x14, 0x34, DOUBLE_PAWN_PUSH), 9, 0));
  t.save(second, entry(-3, Move(), 1, 2));
  bool miss = true;
  const Transposition got = t.get(second, miss);
  EXPECT_FALSE(miss);
  EXPECT_EQ(got.value, -3);
  EXPECT_EQ(got.depth, 1);  // a shallower store still replaces
  EXPECT_EQ(got.bound, 2);
  expect_empty(t.get(first, miss));
  EXPECT_TRUE(miss);
  EXPECT_EQ(t.usage(), 1);
}

// The two hashes agree in their low 32 bits and share slot 0x77, so comparing fewer than the full
// 64 bits could return a wrong value.
TEST(HashTable, HighBitsDecideHitOrMiss) {
  MTable t(1u << 20);
  t.save(0x0000000100000077ull, 500);
  bool miss = false;
  EXPECT_EQ(t.get(0x0000000200000077ull, miss), 0);
  EXPECT_TRUE(miss);
  EXPECT_EQ(t.get(0x0000000100000077ull, miss), 500);
  EXPECT_FALSE(miss);
  // A hash that differs under the mask lands elsewhere and leaves the entry alone.
  t.save(0x0000000100000078ull, 1);
  EXPECT_EQ(t.get(0x0000000100000077ull, miss), 500);
  EXPECT_EQ(t.usage(), 2);
}

// An empty slot stores hash 0, so looking up 0 counts as a hit and returns the default value.
// Callers cannot take that hit as proof of an earlier store.
TEST(HashTable, HashZeroHitsAnEmptySlot) {
  TTable t(1u << 20);
  bool miss = true;
  expect_empty(t.get(0, miss));
  EXPECT_FALSE(miss);
  MTable m(1u << 20);
  miss = true;
  EXPECT_EQ(m.get(0, miss), 0);
  EXPECT_FALSE(miss);
  m.save(0, 77);  // a store under hash 0 is not counted as used
  EXPECT_EQ(m.usage(), 0);
  EXPECT_EQ(m.get(0, miss), 77);
  EXPECT_FALSE(miss);
}

TEST(HashTable, ClearEmptiesEverySlot) {
  TTable t(1u << 20);
  // The multiplier is odd, so different h give different low 16 bits and the entries do not
  // displace one another.
  for (uint64_t h = 1; h <= 1000; ++h) t.save(h * 0x9E3779B97F4A7C15ull, entry(5, Move(), 3, 1));
  EXPECT_GT(t.usage(), 900);
  t.clear();
  EXPECT_EQ(t.usage(), 0);
  bool miss = false;
  for (uint64_t h = 1; h <= 1000; ++h) {
    expect_empty(t.get(h * 0x9E3779B97F4A7C15ull, miss));
    EXPECT_TRUE(miss);
  }
  // Hash 0 is a hit again once the slots are empty.
  expect_empty(t.get(0, miss));
  EXPECT_FALSE(miss);
}

// The mask is size - 1, which works as a plain modulo just for powers of two. Here it is 0x2FFFF
// with bit 16 clear, so indexes 65536 to 131071 are never produced.
TEST(HashTable, ThreeMegabyteTableLeavesTheMiddleThirdUnused) {
  const auto t = std::make_unique<MTable>(3u << 20);
  ASSERT_EQ(t->size(), 196608);
  // Bit 40 keeps the hash nonzero for i = 0, so that slot is counted as used too.
  for (uint32_t i = 0; i < 196608; ++i) t->save((uint64_t{1} << 40) | i, 1);
  for (int32_t i = 65536; i < 131072; ++i) ASSERT_EQ(t->get_hash_at(i), 0u) << i;
  EXPECT_EQ(t->usage(), 131072);
  // The slots that serve hold the last hash stored into them.
  EXPECT_EQ(t->get_hash_at(0), (uint64_t{1} << 40) | 65536);
  EXPECT_EQ(t->get_hash_at(131072), (uint64_t{1} << 40) | 131072);
}

// The statistics getters return 0 whatever mix of stores, hits and misses came before, so they
// cannot be used to measure the table.
TEST(HashTable, CountersStayZero) {
  TTable t(1u << 20);
  bool miss;
  for (uint64_t h = 0; h < 100; ++h) {
    t.save(h * 3, entry(1, Move(), 1, 0));
    t.get(h * 5, miss);
  }
  t.clear();
  t.get(1, miss);
  EXPECT_EQ(t.get_nb_lookups(), 0);
  EXPECT_EQ(t.get_nb_hits(), 0);
  EXPECT_EQ(t.get_nb_collisions(), 0);
  EXPECT_EQ(t.get_nb_misses(), 0);
}

TEST(HashTable, AccessorsReadTheEntry) {
  TTable t(1u << 20);
  const Transposition v = entry(-25, Move(0x14, 0x34, DOUBLE_PAWN_PUSH), 7, 1);
  t.save(0xABCD0005ull, v);
  // These accessors take a slot index, not a hash: the low 16 bits of 0xABCD0005 are 5.
  EXPECT_EQ(t.get_hash_at(5), 0xABCD0005ull);
  EXPECT_EQ(t.get_value_at(5).to_string(), "<, -25, 7, 1, e2e4>");
  expect_empty(t.get_value_at(6));
}

// The order is value, depth, bound, move. An empty move prints as "#" and a promotion adds its
// piece letter. The numbers reach the limits of their types, 255 for depth and -32768 for value,
// so depth must print as a number and not as a character.
TEST(Transposition, Text) {
  EXPECT_EQ(Transposition().to_string(), "<, 0, 0, 3, #>");
  EXPECT_EQ(entry(29999, Move(0x64, 0x74, QUEEN_PROMOTION), 255, 0).to_string(),
            "<, 29999, 255, 0, e7e8q>");
  EXPECT_EQ(entry(-32768, Move(), 0, 2).to_string(), "<, -32768, 0, 2, #>");
}

}  // namespace
