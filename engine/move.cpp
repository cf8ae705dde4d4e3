/*
 * Writes a move as coordinate text, such as e2e4, with a letter added for a promotion, or # for
 * the null move.
 */
#include "move.h"

std::string Move::to_string() const {
  if (is_null()) return "#";
  std::string s;
  s += static_cast<char>('a' + file_of(from()));
  s += static_cast<char>('1' + rank_of(from()));
  s += static_cast<char>('a' + file_of(to()));
  s += static_cast<char>('1' + rank_of(to()));
  if (is_promotion()) s += Piece(BLACK, promotion_type()).letter();
  return s;
}

std::ostream& operator<<(std::ostream& os, Move m) { return os << m.to_string(); }
