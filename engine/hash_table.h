/*
 * Maps the low bits of a 64-bit hash to an array slot and keeps the whole hash beside the payload,
 * so that get() can tell the wanted entry from another sharing its slot. save() does not look at
 * what the slot held, so a displaced entry later reads as a miss. The array is allocated once, and
 * clear() resets its entries in place.
 */
#pragma once
// Fixed-size hash tables: one slot per hash, a store always replaces.

#include <cstdint>
#include <memory>
#include <string>

#include "move.h"

struct Transposition {
  int16_t value = 0;
  Move best_move;
  uint8_t depth = 0;
  // Equals EMPTY_BOUND, so the default payload that get() returns on a miss carries no usable
  // bound.
  uint8_t bound = 3;

  std::string to_string() const;
};

using Material = int64_t;

enum Bound : uint8_t { EXACT = 0, LOWER = 1, UPPER = 2, EMPTY_BOUND = 3 };

template <class T>
class HashTable {
 public:
  struct Entry {
    uint64_t hash = 0;
    T value{};
  };
  // The constructor divides the byte budget by 16, so a payload over 8 bytes would overrun the
  // requested memory.
  static_assert(sizeof(Entry) == 16, "entries are 16 bytes whatever the payload");

  explicit HashTable(uint32_t bytes)
      : hits(0), collisions(0), misses(0), nb_entries(static_cast<int32_t>(bytes / 16)),
        entries(std::make_unique<Entry[]>(bytes / 16 > 0 ? bytes / 16 : 1)) {
    // A byte size below one entry still gets one slot, so the mask never indexes
    // outside the array.
    if (nb_entries < 1) nb_entries = 1;
  }
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;

  // Callers must test miss: T{} can equal a stored value, such as a Material of 0.
  T get(uint64_t hash, bool& miss) const {
    const Entry& e = entries[slot(hash)];
    if (e.hash == hash) {
      miss = false;
      return e.value;
    }
    miss = true;
    return T{};
  }
  void save(uint64_t hash, T value) {
    Entry& e = entries[slot(hash)];
    e.hash = hash;
    e.value = value;
  }
  void clear() {
    for (int32_t i = 0; i < nb_entries; ++i) entries[i] = Entry();
    hits = 0;
    misses = 0;
  }
  int32_t size() const { return nb_entries; }
  T get_value_at(int32_t i) const { return entries[i].value; }
  uint64_t get_hash_at(int32_t i) const { return entries[i].hash; }
  int32_t usage() const {
    int32_t n = 0;
    for (int32_t i = 0; i < nb_entries; ++i) n += entries[i].hash != 0;
    return n;
  }
  int32_t get_nb_lookups() const { return hits + misses; }
  int32_t get_nb_hits() const { return hits; }
  int32_t get_nb_collisions() const { return collisions; }
  int32_t get_nb_misses() const { return misses; }

  std::string debug() const;

  int32_t hits;
  int32_t collisions;
  int32_t misses;
  int32_t nb_entries;
  std::unique_ptr<Entry[]> entries;

 private:
  // The mask reaches every slot only when nb_entries is a power of two. For example, 1024 bytes
  // give 64 entries and mask 63, so hash 0x1A5 lands in slot 37.
  uint32_t slot(uint64_t hash) const {
    return static_cast<uint32_t>(hash) & static_cast<uint32_t>(nb_entries - 1);
  }
};

static_assert(sizeof(Transposition) <= 8, "a transposition fits its 8 payload bytes");

// Statistics text helpers (defined with HashTable::debug).
std::string output_field(const std::string& label, double value, const std::string& unit);
std::string output_percent(double value, const std::string& unit);
