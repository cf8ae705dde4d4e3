#pragma once
// Small fixtures shared by the engine tests: games on the heap, square and move names, the moves
// of one generation call, and snapshots of the state for before/after comparisons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game.h"
#include "invariants.h"

inline bool operator==(const Position& a, const Position& b) {
  return a.hash == b.hash && a.material_hash == b.material_hash && a.captured == b.captured &&
         a.castle_rights == b.castle_rights && a.castled == b.castled &&
         a.en_passant == b.en_passant && a.halfmove_clock == b.halfmove_clock &&
         a.null_move_allowed == b.null_move_allowed && a.side == b.side;
}

inline void PrintTo(const Position& p, std::ostream* os) {
  *os << "{hash " << std::hex << p.hash << ", material " << p.material_hash << std::dec
      << ", captured " << int(p.captured.code) << ", rights " << p.castle_rights << ", castled "
      << p.castled << ", ep " << int(p.en_passant) << ", clock " << int(p.halfmove_clock)
      << ", null " << int(p.null_move_allowed) << ", side " << int(p.side) << "}";
}

inline void PrintTo(Move m, std::ostream* os) { *os << m.to_string() << "/" << int(m.type()); }

namespace qt {

// Small tables keep a Game cheap; it is about 170 KB, so it lives on the heap.
inline std::unique_ptr<Game> new_game() { return std::make_unique<Game>(1u << 20, 1u << 20); }

inline std::unique_ptr<Game> load(const std::string& fen) {
  auto game = new_game();
  EXPECT_TRUE(game->init(fen)) << fen;
  return game;
}

// For fixed-depth searches: a larger table, and a budget that cannot run out, so they are exact.
inline std::unique_ptr<Game> load_for_search(const std::string& fen) {
  auto game = std::make_unique<Game>(4u << 20, 1u << 20);
  EXPECT_TRUE(game->init(fen)) << fen;
  game->time_control = Time(1, 1000000);
  return game;
}

// The entry of the current position, which the root stores after every iteration.
inline Transposition root_entry(const Game& game) {
  bool miss = true;
  const Transposition t = game.transposition_table.get(game.current_position().hash, miss);
  EXPECT_FALSE(miss);
  return t;
}

constexpr Square sq(const char* name) {
  return make_square(name[0] - 'a', name[1] - '1');
}

// "e2e4" and a type.
constexpr Move mv(const char* text, MoveType type) { return Move(sq(text), sq(text + 2), type); }

// The moves one generation call appends, in order.
inline std::vector<Move> generated(Game& game, MoveType filter) {
  Moves list = game.open_moves(false);
  list.generate(filter);
  std::vector<Move> out;
  for (int i = 0; i < list.count; ++i) out.push_back(game.move_lists[game.move_list_level][i].move);
  return out;
}

inline std::string texts(const std::vector<Move>& moves) {
  std::string out;
  for (Move m : moves) out += (out.empty() ? "" : " ") + m.to_string();
  return out;
}

inline bool contains(const std::vector<Move>& moves, Move m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// The state a make/undo pair must give back: board kinds, piece lists as sets (a piece that
// comes back is appended, so list order and slot bits may change), every record in use.
struct State {
  uint8_t kinds[128];
  std::vector<Square> squares[2][7];
  uint8_t totals[2];
  std::vector<Position> records;
  uint16_t ply_offset;
  uint16_t current;
  int level;
};

inline State state_of(const Game& game) {
  State s;
  for (int i = 0; i < 128; ++i) s.kinds[i] = game.board.cells[i] & 0x0F;
  for (int c = 0; c < 2; ++c) {
    s.totals[c] = game.pieces.totals[c];
    for (int t = 0; t < 7; ++t) {
      const uint8_t* list = game.pieces.squares[c][t];
      s.squares[c][t].assign(list, list + game.pieces.counts[c][t]);
      std::sort(s.squares[c][t].begin(), s.squares[c][t].end());
    }
  }
  s.records.assign(game.positions.stack, game.positions.stack + game.positions.current + 1);
  s.ply_offset = game.positions.ply_offset;
  s.current = game.positions.current;
  s.level = game.move_list_level;
  return s;
}

inline void expect_same_state(const State& a, const State& b, const std::string& what) {
  EXPECT_EQ(0, std::memcmp(a.kinds, b.kinds, sizeof a.kinds)) << what;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(a.totals[c], b.totals[c]) << what;
    for (int t = 0; t < 7; ++t) EXPECT_EQ(a.squares[c][t], b.squares[c][t]) << what;
  }
  EXPECT_EQ(a.records, b.records) << what;
  EXPECT_EQ(a.ply_offset, b.ply_offset) << what;
  EXPECT_EQ(a.current, b.current) << what;
  EXPECT_EQ(a.level, b.level) << what;
}

// Byte for byte: what a refused load must leave untouched.
struct Exact {
  uint8_t cells[128];
  Pieces pieces;
  std::vector<Position> records;
  uint16_t ply_offset;
  uint16_t current;
};

inline Exact exact_of(const Game& game) {
  Exact e;
  std::memcpy(e.cells, game.board.cells, sizeof e.cells);
  std::memcpy(&e.pieces, &game.pieces, sizeof e.pieces);
  e.records.assign(game.positions.stack, game.positions.stack + game.positions.current + 1);
  e.ply_offset = game.positions.ply_offset;
  e.current = game.positions.current;
  return e;
}

inline void expect_exact(const Exact& a, const Exact& b, const std::string& what) {
  EXPECT_EQ(0, std::memcmp(a.cells, b.cells, sizeof a.cells)) << what;
  EXPECT_EQ(0, std::memcmp(&a.pieces, &b.pieces, sizeof a.pieces)) << what;
  EXPECT_EQ(a.records, b.records) << what;
  EXPECT_EQ(a.ply_offset, b.ply_offset) << what;
  EXPECT_EQ(a.current, b.current) << what;
}

inline void expect_consistent(const Game& game, const std::string& what) {
  std::string why;
  EXPECT_TRUE(check_invariants(game, &why)) << what << ": " << why;
}

}  // namespace qt
