#pragma once
// The per-move time budget, in centiseconds of the wall clock: a GUI keeps its clocks on the
// wall, and on a busy machine processor time would run slower than the GUI's.

#include <atomic>
#include <chrono>
#include <cstdint>

// Monotonic, so a change of the system time never shortens or stretches a search.
using Clock = std::chrono::steady_clock;

// Without a move count every move is the first of this many still to play: each gets the same
// share of what is left, and no move is ever the last of a control that never comes.
inline constexpr int32_t SUDDEN_DEATH_MOVES = 40;
// The increment may lift a move's time up to this fraction of the clock, never beyond: the move
// is played on what is left now, the increment only comes after it.
inline constexpr int32_t INCREMENT_LIMIT_DIVISOR = 12;

class Time {
 public:
  // moves < 1: no move count, the whole game in seconds. increment: centiseconds the clock
  // gains with every move.
  Time(int moves, int seconds, int increment = 0);
  Time(const Time& o) { *this = o; }
  Time& operator=(const Time& o);

  // ply: plies played since the game was set up, whatever move number its position bears.
  void start(uint16_t ply);
  bool poll(uint32_t nodes);

  // Time for this move: the clock shared evenly over the moves left in the control (the last
  // of them keeps half in reserve), plus what the increment allows.
  int32_t time_per_move() const;
  // Centiseconds since start, 64-bit so a long search cannot overflow the product.
  int64_t elapsed() const;

  uint32_t poll_interval;
  uint32_t last_poll_nodes;
  int32_t moves_per_control;
  int32_t allotted_time;
  int32_t current_move;
  int32_t remaining_time;
  int32_t increment;
  int32_t coefficient;
  Clock::time_point start_clock;
  // A stop asked for from outside, which may come from another thread at any moment, also
  // before the search has started: only the one who asks for a search clears it.
  std::atomic<bool> aborted;
  // The budget of this search is used up; cleared by start.
  bool out_of_time;
};

int64_t centiseconds_since(Clock::time_point start);
