#pragma once
// The driver through which the front ends play games on the engine, with moves as text.

#include <cstdint>
#include <deque>
#include <string>

#include "game.h"

// A game longer than the position stack keeps going: a move that takes the game above record
// CARRY_AT carries the last CARRY_KEEP records down to the bottom. A search then still has its
// 128 records of room, and repetition detection (at most 100 plies back) sees all it needs.
inline constexpr int CARRY_AT = 300;
inline constexpr int CARRY_KEEP = 128;
static_assert(CARRY_AT + MAX_PLY + 1 <= MAX_POSITIONS, "a search fits above the game");
static_assert(CARRY_KEEP > 100, "repetition detection reads up to 100 plies back");
static_assert(CARRY_KEEP <= CARRY_AT, "carried records come from below the current one");

// The depth limit of a new Protocol, and of every new game in XBoard mode.
inline constexpr int32_t DEFAULT_MAX_DEPTH = 127;

class Protocol : public Game {
 public:
  Protocol(uint32_t tt_bytes, uint32_t mt_bytes);

  void new_game();
  // False, and the game as it was, when the position is refused.
  bool set_board(const std::string& fen);
  // moves < 1: no move count; increment in centiseconds.
  bool set_time(int moves, int seconds, int increment = 0);
  bool set_remaining_time(int centiseconds);
  bool set_output_thinking(bool on);

  // The move that coordinate text means here, or the null move; whether it can be played is
  // for play_move to say. The first four characters must be file, rank, file, rank.
  Move parse_move(const std::string& text) const;
  // Plays a legal move and keeps it for undo_move; false, and nothing changed, otherwise.
  bool play_move(const std::string& text);
  // Takes back the last move of the current set-up; false when none can be.
  bool undo_move();
  // The best move as coordinate text, or in algebraic notation with "+" after a check; "LOST"
  // or "DRAW" when there is none. Leaves the game as it found it.
  std::string search_move(bool san);

  int32_t max_depth;
  // The moves that can still be taken back, oldest first: those of the current set-up that the
  // carry-down of a long game has not put out of reach.
  std::deque<Move> history;
  uint16_t verbosity;

 private:
  void carry_down();
};
