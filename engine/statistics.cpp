/*
 * Reports how full the two hash tables are and how their lookups fared. The debug method scans a
 * whole table and builds its text through the two formatting helpers, and print_tables_usage
 * writes both texts to the console.
 */
#include <bitset>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>

#include "console.h"
#include "game.h"
#include "hash_table.h"

namespace {

// No lookup is ever counted and an empty table has no bits: 0/0 shows as 0.00, not nan.
double percent(double count, double denominator) {
  return denominator == 0 ? 0.0 : count * 100.0 / denominator;
}

}  // namespace

std::string output_field(const std::string& label, double value, const std::string& unit) {
  std::ostringstream oss;
  // The width applies to the label only, so values line up as long as labels stay within 20
  // characters.
  oss << "    " << std::left << std::setw(20) << label << std::fixed
      << std::setprecision(unit == "%" ? 2 : 0) << value << unit;
  return oss.str();
}

std::string output_percent(double value, const std::string& unit) {
  std::ostringstream oss;
  oss << " (" << std::fixed << std::setprecision(2) << value << unit << ")";
  return oss.str();
}

template <class T>
std::string HashTable<T>::debug() const {
  // 64-bit totals: a 2047 MB table holds up to 64 x 134152192 bits.
  uint64_t ones = 0;
  uint64_t zeros = 0;
  for (int32_t i = 0; i < nb_entries; ++i) {
    const uint64_t hash = entries[i].hash;
    // A zero hash is read as an unused entry; counting it would add 64 zeros and distort the bit
    // shares.
    if (hash == 0) continue;
    const uint64_t n = std::bitset<64>(hash).count();
    ones += n;
    zeros += 64 - n;
  }
  const int64_t n = nb_entries;
  const int64_t used = usage();
  // The shares of zeros and ones add up to 100% only if usage() counts the same entries as the
  // loop above.
  const int64_t bits = used * 64;
  const int64_t lookups = static_cast<int64_t>(hits) + misses;

  std::string text;
  // Reckons 16 bytes an entry, and the integer division drops the fraction: 100000 entries show as
  // 1.
  text += output_field("Table Size", static_cast<double>(n * 16 / 1048576), "Mb") + "\n";
  text += output_field("Entries", static_cast<double>(n), "") + "\n";
  text += output_field("Usage", static_cast<double>(used), "") +
          output_percent(percent(static_cast<double>(used), static_cast<double>(n)), "%") + "\n";
  text += output_field("0's", percent(static_cast<double>(zeros), static_cast<double>(bits)), "%") +
          "\n";
  text += output_field("1's", percent(static_cast<double>(ones), static_cast<double>(bits)), "%") +
          "\n";
  text += output_field("Lookups", static_cast<double>(lookups), "") + "\n";
  const double all = static_cast<double>(lookups);
  text += output_field("Hits", hits, "") + output_percent(percent(hits, all), "%") + "\n";
  text += output_field("Collisions", collisions, "") + output_percent(percent(collisions, all), "%") +
          "\n";
  text += output_field("Misses", misses, "") + output_percent(percent(misses, all), "%") + "\n";
  return text;
}

// The body of debug lives in this source file, so each entry type needs its instantiation here for
// other files to link.
template std::string HashTable<Transposition>::debug() const;
template std::string HashTable<Material>::debug() const;

void Game::print_tables_usage() const {
  const std::string transpositions = transposition_table.debug();
  const std::string materials = material_table.debug();
  // Taken only after both scans, so that lines waiting for the same lock are held up just for the
  // printing.
  std::lock_guard<std::mutex> lock(console_mutex());
  std::cout << "Transposition Table usage:" << std::endl;
  std::cout << transpositions << std::endl;
  std::cout << "Material Table usage:" << std::endl;
  std::cout << materials << std::endl;
}
