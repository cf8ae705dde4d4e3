#pragma once
// The per-move time budget, in centiseconds of the wall clock: a GUI keeps its clocks on the
// wall, and on a busy machine processor time would run slower than the GUI's.
//
// The engine also keeps its own clock between moves: a GUI that never reports the clock still
// gets a control that lasts, and one that does report it has its figure taken as it comes.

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
// A GUI's own time for a move varies with its load: the reserve covers the worst of this many
// recent moves, and forgets a one-off stall once they have passed.
inline constexpr int OVERHEAD_SAMPLES = 8;

class Time {
 public:
  // moves < 1: no move count, the whole game in seconds. increment: centiseconds the clock
  // gains with every move.
  Time(int moves, int seconds, int increment = 0);
  Time(const Time& o) { *this = o; }
  Time& operator=(const Time& o);

  // A control from the GUI: as the constructor sets it up, but what the GUI was measured to
  // charge is kept, for that belongs to the GUI and not to the control.
  void set_control(int moves, int seconds, int increment);
  // A new game: the clock full, counted from its first move, nothing reported yet.
  void new_game();
  // A new set-up position: the control counts from its first move.
  void count_from_set_up();
  // The GUI's figure for the engine's clock, which it reports before a move.
  void report_clock(int32_t centiseconds);
  // One of the engine's own moves was played, after this many centiseconds.
  void move_played(int64_t used);

  // ply: plies played since the game was set up, whatever move number its position bears.
  void start(uint16_t ply);
  bool poll(uint32_t nodes);

  // Time for this move: the clock, less the GUI's own time for every move left in the
  // control, shared evenly over those moves (the last of them keeps half in reserve), plus
  // what the increment allows.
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
  // The ply since the set-up of the control's first move: the set-up itself until the GUI
  // is seen to refill the clock somewhere else.
  int32_t control_start;
  // The GUI refilled the clock where the count did not expect it: the next search is move 1.
  bool control_restarts;
  // The GUI has reported the clock since the control was set (the figure itself is the
  // clock), and the engine's own moves since the last report.
  bool reported;
  int32_t moves_since_report;
  // The own clock was refilled since: a GUI may add the control's time or start it afresh,
  // so the next report says nothing of what the GUI charged.
  bool refilled_since_report;
  // What the GUI charged beyond the engine's own time for its recent moves (0 where none was
  // measured yet), the slot of the next one, and the largest.
  int32_t overhead_samples[OVERHEAD_SAMPLES];
  int32_t overhead_next;
  int32_t overhead;
  Clock::time_point start_clock;
  // A stop asked for from outside, which may come from another thread at any moment, also
  // before the search has started: only the one who asks for a search clears it.
  std::atomic<bool> aborted;
  // The budget of this search is used up; cleared by start.
  bool out_of_time;

 private:
  void add_overhead_sample(int64_t charged);
};

int64_t centiseconds_since(Clock::time_point start);
