#pragma once
// The per-move time budget, in centiseconds of processor time.

#include <atomic>
#include <cstdint>
#include <ctime>

class Time {
 public:
  Time(int moves, int seconds);
  Time(const Time& o) { *this = o; }
  Time& operator=(const Time& o);

  void start(uint16_t ply);
  bool poll(uint32_t nodes);

  // Time left for this move: the clock shared evenly over the moves left in the control.
  int32_t time_per_move() const;
  // Centiseconds since start, 64-bit so a long search cannot overflow the product.
  int64_t elapsed() const;

  uint32_t poll_interval;
  uint32_t last_poll_nodes;
  int32_t moves_per_control;
  int32_t allotted_time;
  int32_t current_move;
  int32_t remaining_time;
  int32_t coefficient;
  clock_t start_clock;
  // The one member another thread writes while a search runs.
  std::atomic<bool> aborted;
};

int64_t centiseconds_since(clock_t start);
