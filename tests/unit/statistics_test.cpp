/*
 * Checks the text reports on hash table usage, down to spacing and rounding. Tables are filled
 * with chosen keys, debug() renders nine lines, and the tests compare them whole or one by one
 * through lines(). The last test redirects standard output to check the combined report of a
 * Game's two tables.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "hash_table.h"

namespace {

// A final newline adds no element, but blank lines inside the text are kept as empty strings.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Statistics, EmptyTableShowsZeros) {
  // 1 MiB over 65536 entries is 16 bytes an entry. With no lookups yet, the shares must print as
  // zero.
  HashTable<Material> table(1u << 20);
  EXPECT_EQ(table.debug(),
            "    Table Size          1Mb\n"
            "    Entries             65536\n"
            "    Usage               0 (0.00%)\n"
            "    0's                 0.00%\n"
            "    1's                 0.00%\n"
            "    Lookups             0\n"
            "    Hits                0 (0.00%)\n"
            "    Collisions          0 (0.00%)\n"
            "    Misses              0 (0.00%)\n");
}

TEST(Statistics, DefaultTranspositionTableSize) {
  HashTable<Transposition> table(128u << 20);
  const auto text = lines(table.debug());
  ASSERT_EQ(text.size(), 9u);
  EXPECT_EQ(text[0], "    Table Size          128Mb");
  EXPECT_EQ(text[1], "    Entries             8388608");
}

TEST(Statistics, BitShares) {
  HashTable<Transposition> table(1u << 20);
  // The low 32 of the key's 64 bits are set, hence 50% each. One entry in 65536 rounds to 0.00%.
  table.save(0x00000000FFFFFFFFull, Transposition());
  auto text = lines(table.debug());
  EXPECT_EQ(text[2], "    Usage               1 (0.00%)");
  EXPECT_EQ(text[3], "    0's                 50.00%");
  EXPECT_EQ(text[4], "    1's                 50.00%");

  // 32 + 49 ones out of 128 bits.
  table.save(0xFFFFFFFFFFFF0001ull, Transposition());
  text = lines(table.debug());
  EXPECT_EQ(text[2], "    Usage               2 (0.00%)");
  EXPECT_EQ(text[3], "    0's                 36.72%");
  // 81 / 128 = 63.28%, taken over the bits of both stored keys.
  EXPECT_EQ(text[4], "    1's                 63.28%");
}

TEST(Statistics, FullPowerOfTwoTable) {
  HashTable<Material> table(1u << 20);
  // Consecutive keys must each land on an entry of their own for the table to fill completely.
  for (uint64_t h = 1; h <= 65536; ++h) table.save(h, 1);
  EXPECT_EQ(lines(table.debug())[2], "    Usage               65536 (100.00%)");
}

TEST(Statistics, ThreeMegabyteTableReachesTwoThirds) {
  HashTable<Material> table(3u << 20);
  // 196608 entries are not a power of two, and over a million consecutive keys reach just 131072
  // of them, or 66.67%. A plain modulo index would reach them all.
  for (uint64_t h = 1; h <= (1u << 20); ++h) table.save(h, 1);
  const auto text = lines(table.debug());
  EXPECT_EQ(text[0], "    Table Size          3Mb");
  EXPECT_EQ(text[1], "    Entries             196608");
  EXPECT_EQ(text[2], "    Usage               131072 (66.67%)");
}

TEST(Statistics, FieldAndPercentTexts) {
  // A label wider than its column is neither cut nor separated from the value.
  EXPECT_EQ(output_field("A label of thirty characters", 5, ""),
            "    A label of thirty characters5");
  EXPECT_EQ(output_field("Entries", 3, "%"), "    Entries             3.00%");
  EXPECT_EQ(output_field("Lookups", 2.6, ""), "    Lookups             3");
  EXPECT_EQ(output_percent(200.0 / 3, "%"), " (66.67%)");
}

TEST(Statistics, ReportCoversBothTables) {
  Game game(128u << 20, 1u << 20);
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  game.print_tables_usage();
  // The old buffer has to be back before captured goes out of scope, or std::cout would write
  // through a dangling pointer.
  std::cout.rdbuf(old);

  EXPECT_EQ(captured.str(), "Transposition Table usage:\n" + game.transposition_table.debug() +
                                "\nMaterial Table usage:\n" + game.material_table.debug() + "\n");
  const auto text = lines(captured.str());
  // Two headings, two reports of nine lines and a blank line after each: 2 + 18 + 2.
  ASSERT_EQ(text.size(), 22u);
  EXPECT_EQ(text[0], "Transposition Table usage:");
  EXPECT_EQ(text[1], "    Table Size          128Mb");
  EXPECT_EQ(text[2], "    Entries             8388608");
  EXPECT_EQ(text[10], "");
  EXPECT_EQ(text[11], "Material Table usage:");
  EXPECT_EQ(text[12], "    Table Size          1Mb");
  EXPECT_EQ(text[13], "    Entries             65536");
  EXPECT_EQ(text[21], "");
  for (int first : {1, 12})
    for (int i = first + 5; i < first + 9; ++i)
      EXPECT_NE(text[i].find(i == first + 5 ? " 0" : " 0 (0.00%)"), std::string::npos) << text[i];
}

}  // namespace
