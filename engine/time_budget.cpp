#include "time_budget.h"

#include <algorithm>
#include <limits>

namespace {

int32_t to_int32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

int64_t centiseconds_since(Clock::time_point start) {
  using Centiseconds = std::chrono::duration<int64_t, std::centi>;
  return std::chrono::duration_cast<Centiseconds>(Clock::now() - start).count();
}

Time::Time(int moves, int seconds, int increment_centiseconds)
    : poll_interval(50000), last_poll_nodes(0), moves_per_control(moves),
      allotted_time(seconds * 100), current_move(1), remaining_time(seconds * 100),
      increment(increment_centiseconds), coefficient(4), control_start(0),
      control_restarts(false), reported(false), moves_since_report(0),
      refilled_since_report(false), overhead_samples(), overhead_next(0), overhead(0),
      start_clock(), aborted(false), out_of_time(false) {}

Time& Time::operator=(const Time& o) {
  poll_interval = o.poll_interval;
  last_poll_nodes = o.last_poll_nodes;
  moves_per_control = o.moves_per_control;
  allotted_time = o.allotted_time;
  current_move = o.current_move;
  remaining_time = o.remaining_time;
  increment = o.increment;
  coefficient = o.coefficient;
  control_start = o.control_start;
  control_restarts = o.control_restarts;
  reported = o.reported;
  moves_since_report = o.moves_since_report;
  refilled_since_report = o.refilled_since_report;
  std::copy(o.overhead_samples, o.overhead_samples + OVERHEAD_SAMPLES, overhead_samples);
  overhead_next = o.overhead_next;
  overhead = o.overhead;
  start_clock = o.start_clock;
  aborted.store(o.aborted.load(std::memory_order_relaxed), std::memory_order_relaxed);
  out_of_time = o.out_of_time;
  return *this;
}

void Time::set_control(int moves, int seconds, int increment_centiseconds) {
  Time fresh(moves, seconds, increment_centiseconds);
  std::copy(overhead_samples, overhead_samples + OVERHEAD_SAMPLES, fresh.overhead_samples);
  fresh.overhead_next = overhead_next;
  fresh.overhead = overhead;
  *this = fresh;
}

void Time::new_game() {
  remaining_time = allotted_time;
  current_move = 1;
  count_from_set_up();
  reported = false;
  moves_since_report = 0;
  refilled_since_report = false;
}

void Time::count_from_set_up() {
  control_start = 0;
  control_restarts = false;
}

void Time::report_clock(int32_t centiseconds) {
  if (reported && moves_since_report >= 1) {
    // The own clock is what the GUI's would show had it charged the engine's own time alone,
    // and refilled it where the count expects.
    const int64_t excess = static_cast<int64_t>(centiseconds) - remaining_time;
    const bool counted = moves_per_control >= 1;
    if (counted && excess > allotted_time / 2) {
      // Refilled where the count did not expect it: the GUI counts the control its own way.
      control_restarts = true;
    } else if (moves_since_report == 1 && !refilled_since_report &&
               -excess <= allotted_time / 2) {
      // A deficit of half the control or more is no GUI's time for one move: a refill the
      // count expected and the GUI did not give, or a clock of another control.
      add_overhead_sample(-excess);
    }
  }
  remaining_time = centiseconds;
  reported = true;
  moves_since_report = 0;
  refilled_since_report = false;
}

void Time::add_overhead_sample(int64_t charged) {
  overhead_samples[overhead_next] = to_int32(std::max<int64_t>(charged, 0));
  overhead_next = (overhead_next + 1) % OVERHEAD_SAMPLES;
  overhead = *std::max_element(overhead_samples, overhead_samples + OVERHEAD_SAMPLES);
}

void Time::move_played(int64_t used) {
  int64_t clock = static_cast<int64_t>(remaining_time) - used + increment;
  if (moves_per_control >= 1 && current_move == moves_per_control) {
    clock += allotted_time;
    refilled_since_report = true;
  }
  remaining_time = to_int32(clock);
  ++moves_since_report;
}

int32_t Time::time_per_move() const {
  // A clock below zero would give a negative budget: read it as no time left.
  const int64_t left = remaining_time < 0 ? 0 : remaining_time;
  int32_t divisor = SUDDEN_DEATH_MOVES;
  if (moves_per_control >= 1) {
    divisor = moves_per_control - current_move + 1;
    if (divisor < 1) divisor = 1;
  }
  // What the GUI will charge for every move still to come is not the engine's to spend.
  const int64_t reserve = static_cast<int64_t>(overhead) * divisor;
  const int32_t usable = static_cast<int32_t>(left > reserve ? left - reserve : 0);
  int32_t share = usable / divisor;
  // The last move before the clock is refilled still keeps half of it: a GUI charges each move
  // more than the engine measures, and more still on a busy machine. With one move a control
  // every move is the last, and the whole clock is its own.
  if (divisor == 1 && moves_per_control > 1) share = usable / 2;
  if (increment <= 0) return share;
  const int64_t with_increment = static_cast<int64_t>(share) + increment;
  const int32_t limit = usable / INCREMENT_LIMIT_DIVISOR;
  return std::max(share, static_cast<int32_t>(std::min<int64_t>(with_increment, limit)));
}

int64_t Time::elapsed() const { return centiseconds_since(start_clock); }

void Time::start(uint16_t ply) {
  start_clock = Clock::now();
  poll_interval = 1000000;
  last_poll_nodes = 0;
  out_of_time = false;
  if (control_restarts) {
    control_start = ply;
    control_restarts = false;
  }
  const bool counted = moves_per_control >= 1;
  const int32_t moves = counted ? moves_per_control : 1;
  // Floor division: a move taken back before the control's start belongs to the one before.
  const int32_t since = static_cast<int32_t>(ply) - control_start;
  const int32_t full_moves = since >= 0 ? since / 2 : (since - 1) / 2;
  current_move = (full_moves % moves + moves) % moves + 1;
  const int32_t per_move = time_per_move();
  coefficient = per_move <= 15 ? 4 : per_move <= 63 ? 8 : 16;
  // The last move of a control has all that is left for its share: it keeps further from it.
  if (counted && current_move == moves) coefficient /= 2;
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
