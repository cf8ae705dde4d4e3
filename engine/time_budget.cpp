#include "time_budget.h"

int64_t centiseconds_since(clock_t start) {
  const clock_t diff = clock() - start;
  return static_cast<int64_t>(diff) * 100 / static_cast<int64_t>(CLOCKS_PER_SEC);
}

Time::Time(int moves, int seconds)
    : poll_interval(50000), last_poll_nodes(0), moves_per_control(moves),
      allotted_time(seconds * 100), current_move(1), remaining_time(seconds * 100),
      coefficient(4), start_clock(0), aborted(false) {}

Time& Time::operator=(const Time& o) {
  poll_interval = o.poll_interval;
  last_poll_nodes = o.last_poll_nodes;
  moves_per_control = o.moves_per_control;
  allotted_time = o.allotted_time;
  current_move = o.current_move;
  remaining_time = o.remaining_time;
  coefficient = o.coefficient;
  start_clock = o.start_clock;
  aborted.store(o.aborted.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return *this;
}

int32_t Time::time_per_move() const {
  // A control of fewer than one move or a clock below zero would divide by zero or
  // give a negative budget: read them as one move and no time left.
  const int32_t moves = moves_per_control < 1 ? 1 : moves_per_control;
  const int32_t left = remaining_time < 0 ? 0 : remaining_time;
  int32_t divisor = moves - current_move + 1;
  if (divisor < 1) divisor = 1;
  return left / divisor;
}

int64_t Time::elapsed() const { return centiseconds_since(start_clock); }

void Time::start(uint16_t ply) {
  start_clock = clock();
  poll_interval = 1000000;
  last_poll_nodes = 0;
  aborted.store(false, std::memory_order_relaxed);
  const uint32_t moves = moves_per_control < 1 ? 1u : static_cast<uint32_t>(moves_per_control);
  current_move = static_cast<int32_t>((ply / 2u) % moves + 1);
  const int32_t per_move = time_per_move();
  coefficient = per_move <= 15 ? 4 : per_move <= 63 ? 8 : 16;
  if (static_cast<uint32_t>(current_move) == moves) coefficient /= 2;
}

bool Time::poll(uint32_t nodes) {
  if (nodes - last_poll_nodes <= poll_interval) return aborted.load(std::memory_order_relaxed);
  last_poll_nodes = nodes;
  if (aborted.load(std::memory_order_relaxed)) return true;
  const int64_t used = elapsed();
  const uint32_t per_move = static_cast<uint32_t>(time_per_move());
  const bool stop = used * coefficient > static_cast<int64_t>(per_move * static_cast<uint32_t>(coefficient - 1));
  // Only ever raise the flag here: a stop requested meanwhile by the other thread stays.
  if (stop) aborted.store(true, std::memory_order_relaxed);
  return aborted.load(std::memory_order_relaxed);
}
