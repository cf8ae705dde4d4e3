#include "zobrist.h"

Zobrist::Zobrist() : generator(5489) {
  // The order of the draws is part of the hash: side, pieces, castle, en passant.
  side = generator();
  for (auto& colour : pieces)
    for (auto& kind : colour)
      for (auto& key : kind) key = generator();
  for (auto& key : castle) key = generator();
  for (auto& key : en_passant) key = generator();
}
