/*
 * Formats a table payload as text, casting depth and bound so they print as numbers, not
 * characters.
 */
#include "hash_table.h"

#include <sstream>

std::string Transposition::to_string() const {
  std::ostringstream out;
  out << "<" << ", " << value << ", " << static_cast<int>(depth) << ", " << static_cast<int>(bound)
      << ", " << best_move << ">";
  return out.str();
}
