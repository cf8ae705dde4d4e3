#include "time_budget.h"

#include <algorithm>

int64_t centiseconds_since(Clock::time_point start) {
  using Centiseconds = std::chrono::duration<int64_t, std::centi>;
  return std::chrono::duration_cast<Centiseconds>(Clock::now() - start).count();
}

Time::Time(int moves, int seconds, int increment_centiseconds)
    : poll_interval(50000), last_poll_nodes(0), moves_per_control(moves),
      allotted_time(seconds * 100), current_move(1), remaining_time(seconds * 100),
      increment(increment_centiseconds), coefficient(4), start_clock(), aborted(false),
      out_of_time(false) {}

Time& Time::operator=(const Time& o) {
  poll_interval = o.poll_interval;
  last_poll_nodes = o.last_poll_nodes;
  moves_per_control = o.moves_per_control;
  allotted_time = o.allotted_time;
  current_move = o.current_move;
  remaining_time = o.remaining_time;
  increment = o.increment;
  coefficient = o.coefficient;
  start_clock = o.start_clock;
  aborted.store(o.aborted.load(std::memory_order_relaxed), std::memory_order_relaxed);
  out_of_time = o.out_of_time;
  return *this;
}

int32_t Time::time_per_move() const {
  // A clock below zero would give a negative budget: read it as no time left.
  const int32_t left = remaining_time < 0 ? 0 : remaining_time;
  int32_t divisor = SUDDEN_DEATH_MOVES;
  if (moves_per_control >= 1) {
    divisor = moves_per_control - current_move + 1;
    if (divisor < 1) divisor = 1;
  }
  int32_t share = left / divisor;
  // The last move before the clock is refilled still keeps half of it: a GUI charges each move
  // more than the engine measures, and more still on a busy machine. With one move a control
  // every move is the last, and the whole clock is its own.
  if (divisor == 1 && moves_per_control > 1) share = left / 2;
  if (increment <= 0) return share;
  const int64_t with_increment = static_cast<int64_t>(share) + increment;
  const int32_t limit = left / INCREMENT_LIMIT_DIVISOR;
  return std::max(share, static_cast<int32_t>(std::min<int64_t>(with_increment, limit)));
}

int64_t Time::elapsed() const { return centiseconds_since(start_clock); }

void Time::start(uint16_t ply) {
  start_clock = Clock::now();
  poll_interval = 1000000;
  last_poll_nodes = 0;
  out_of_time = false;
  const bool counted = moves_per_control >= 1;
  const uint32_t moves = counted ? static_cast<uint32_t>(moves_per_control) : 1u;
  current_move = static_cast<int32_t>((ply / 2u) % moves + 1);
  const int32_t per_move = time_per_move();
  coefficient = per_move <= 15 ? 4 : per_move <= 63 ? 8 : 16;
  // The last move of a control has all that is left for its share: it keeps further from it.
  if (counted && static_cast<uint32_t>(current_move) == moves) coefficient /= 2;
}

bool Time::poll(uint32_t nodes) {
  if (nodes - last_poll_nodes <= poll_interval) {
    return out_of_time || aborted.load(std::memory_order_relaxed);
  }
  last_poll_nodes = nodes;
  if (out_of_time || aborted.load(std::memory_order_relaxed)) return true;
  const int64_t used = elapsed();
  const uint32_t per_move = static_cast<uint32_t>(time_per_move());
  out_of_time = used * coefficient >
                static_cast<int64_t>(per_move * static_cast<uint32_t>(coefficient - 1));
  return out_of_time || aborted.load(std::memory_order_relaxed);
}
