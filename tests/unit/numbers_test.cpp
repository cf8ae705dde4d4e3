/*
 * Checks read_integer, which takes an integer off the front of a text and reports whether it found
 * one, whether it fits the type and how many characters it used. Two tables run through one
 * checker, for int and uint64_t.
 */
#include "numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct IntegerCase {
  const char* text;
  bool found;
  bool in_range;
  std::size_t used;
  long long value;  // when found and in range, as the type reads it
};

template <class T>
void check(const IntegerCase& c) {
  T value = 0;
  const LeadingInteger read = read_integer(std::string(c.text), value);
  EXPECT_EQ(read.found, c.found) << c.text;
  EXPECT_EQ(read.in_range, c.in_range) << c.text;
  // The length counts the sign and leading zeros and holds for an overflowing number too; the
  // value below is compared just when it fits.
  if (c.found) {
    EXPECT_EQ(read.used, c.used) << c.text;
  }
  if (c.found && c.in_range) {
    // Casting -1 to uint64_t gives 18446744073709551615, which long long cannot hold.
    EXPECT_EQ(value, static_cast<T>(c.value)) << c.text;
  }
}

TEST(ReadInteger, Int) {
  const IntegerCase cases[] = {
      {"12", true, true, 2, 12},
      {"+12", true, true, 3, 12},
      {"-12", true, true, 3, -12},
      {"3x", true, true, 1, 3},
      {"0012\r", true, true, 4, 12},
      {"", false, false, 0, 0},
      {"+", false, false, 0, 0},
      {"-", false, false, 0, 0},
      {"+-1", false, false, 0, 0},
      {"--1", false, false, 0, 0},
      {" 5", false, false, 0, 0},
      {"x5", false, false, 0, 0},
      {"99999999999", true, false, 11, 0},
      {"-99999999999", true, false, 12, 0},
  };
  for (const auto& c : cases) check<int>(c);
}

TEST(ReadInteger, UnsignedTakesNoMinus) {
  const IntegerCase cases[] = {
      {"+20", true, true, 3, 20},
      {"20 ", true, true, 2, 20},
      {"-5", false, false, 0, 0},
      {"-0", false, false, 0, 0},
      {"18446744073709551615", true, true, 20, -1},  // the largest, all bits set
      {"18446744073709551616", true, false, 20, 0},
  };
  for (const auto& c : cases) check<uint64_t>(c);
}

}  // namespace
