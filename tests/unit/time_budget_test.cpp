#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "time_budget.h"

namespace {

// Pretends the search started this many centiseconds (and a half, away from the tick edges) ago.
void pretend_elapsed(Time& t, int centiseconds) {
  t.start_clock = Clock::now() - std::chrono::milliseconds(centiseconds * 10 + 5);
}

TEST(Time, Construction) {
  const Time t(40, 300);
  EXPECT_EQ(t.poll_interval, 50000u);
  EXPECT_EQ(t.last_poll_nodes, 0u);
  EXPECT_EQ(t.moves_per_control, 40);
  EXPECT_EQ(t.allotted_time, 30000);
  EXPECT_EQ(t.remaining_time, 30000);
  EXPECT_EQ(t.current_move, 1);
  EXPECT_EQ(t.increment, 0);
  EXPECT_FALSE(t.aborted);
  EXPECT_FALSE(t.out_of_time);

  const Time sudden(0, 60, 150);
  EXPECT_EQ(sudden.moves_per_control, 0);
  EXPECT_EQ(sudden.remaining_time, 6000);
  EXPECT_EQ(sudden.increment, 150);
}

TEST(Time, StartSetsMoveNumberAndCoefficient) {
  const struct {
    int moves, remaining;
    uint16_t ply;
    int current_move, per_move, coefficient;
    int increment = 0;
  } cases[] = {
      {40, 30000, 0, 1, 750, 16},
      {40, 30000, 1, 1, 750, 16},
      {40, 600, 15, 8, 18, 8},
      // The last move of the control keeps half the clock back, and halves the coefficient.
      {40, 600, 78, 40, 300, 8},
      {40, 600, 79, 40, 300, 8},
      {40, 600, 80, 1, 15, 4},     // the control starts again
      {40, 30000, 65535, 8, 909, 16},
      // Coefficient edges, at move 1 of 40.
      {40, 15 * 40, 0, 1, 15, 4},
      {40, 16 * 40, 0, 1, 16, 8},
      {40, 63 * 40 + 39, 0, 1, 63, 8},
      {40, 64 * 40, 0, 1, 64, 16},
      // The same on the last move.
      {40, 31, 78, 40, 15, 2},
      {40, 32, 78, 40, 16, 4},
      {40, 127, 78, 40, 63, 4},
      {40, 128, 78, 40, 64, 8},
      {2, 1000, 2, 2, 500, 8},
      {40, 0, 0, 1, 0, 4},
      {40, 0, 78, 40, 0, 2},
      // One move per control: every search is the last move of its control.
      {1, 1000, 0, 1, 1000, 8},
      {1, 1000, 57, 1, 1000, 8},
      // A clock run below zero counts as no time left.
      {40, -500, 0, 1, 0, 4},
      // No move count: every move is the first of 40, never the last of a control.
      {0, 1000, 0, 1, 25, 8},
      {0, 1000, 57, 1, 25, 8},
      {0, 2560, 301, 1, 64, 16},
      {0, 639, 7, 1, 15, 4},
      {-3, 1000, 9, 1, 25, 8},
      {0, -20, 3, 1, 0, 4},
      // The increment is added, up to a twelfth of the clock.
      {0, 6000, 0, 1, 150 + 100, 16, 100},
      {0, 1200, 0, 1, 100, 16, 100},       // 30 + 100 is above 1200 / 12
      {0, 120, 0, 1, 10, 4, 10},
      {0, 0, 0, 1, 0, 4, 100},
      {40, 4000, 0, 1, 100 + 50, 16, 50},
      {40, 600, 78, 40, 300, 8, 100},      // the last move's share is above the limit already
  };
  for (const auto& c : cases) {
    Time t(c.moves, 10, c.increment);
    t.remaining_time = c.remaining;
    t.out_of_time = true;
    t.last_poll_nodes = 77;
    t.start(c.ply);
    const auto what = ::testing::Message() << c.moves << " moves, " << c.remaining << " cs, ply "
                                           << c.ply;
    EXPECT_EQ(t.current_move, c.current_move) << what;
    EXPECT_EQ(t.time_per_move(), c.per_move) << what;
    EXPECT_EQ(t.coefficient, c.coefficient) << what;
    EXPECT_EQ(t.poll_interval, 1000000u) << what;
    EXPECT_EQ(t.last_poll_nodes, 0u) << what;
    EXPECT_FALSE(t.out_of_time) << what;
  }
}

TEST(Time, PollStopsPastTheShareOfTheTimePerMove) {
  const struct {
    int remaining;
    uint16_t ply;
    int elapsed;
    bool stops;
  } cases[] = {
      {30000, 0, 703, false},  // 703 x 16 = 11248 is not above 750 x 15 = 11250
      {30000, 0, 704, true},
      // The last move: half the clock, 262 x 8 = 2096 is not above 300 x 7 = 2100.
      {600, 78, 262, false},
      {600, 79, 263, true},
      {0, 0, 0, false},        // no time: the first centisecond used stops it
      {0, 0, 1, true},
  };
  for (const auto& c : cases) {
    Time t(40, 300);
    t.remaining_time = c.remaining;
    t.start(c.ply);
    pretend_elapsed(t, c.elapsed);
    EXPECT_EQ(t.poll(1000001), c.stops) << c.remaining << " " << c.ply << " " << c.elapsed;
    EXPECT_EQ(t.out_of_time, c.stops);
    EXPECT_FALSE(t.aborted);
    EXPECT_EQ(t.last_poll_nodes, 1000001u);
  }
}

TEST(Time, PollReadsTheClockOnlyAfterTheInterval) {
  Time t(40, 300);
  t.start(0);
  pretend_elapsed(t, 100000);  // long exhausted: any clock reading stops
  EXPECT_FALSE(t.poll(1));
  EXPECT_FALSE(t.poll(1000000));  // exactly last + interval: no reading
  EXPECT_EQ(t.last_poll_nodes, 0u);
  EXPECT_TRUE(t.poll(1000001));
  EXPECT_EQ(t.last_poll_nodes, 1000001u);

  // The interval counts from the last reading, in unsigned 32-bit arithmetic.
  Time u(40, 300);
  u.start(0);
  u.last_poll_nodes = 0xFFFFFFF0u;
  u.poll_interval = 100;
  pretend_elapsed(u, 100000);
  EXPECT_FALSE(u.poll(0x50u));  // 0x60 nodes later
  EXPECT_TRUE(u.poll(0x55u));   // 0x65 = 101 nodes later
}

TEST(Time, AbortFlag) {
  Time t(40, 300);
  t.start(0);
  t.aborted = true;  // as the command loop does on "?"
  EXPECT_TRUE(t.poll(1));           // between readings
  EXPECT_TRUE(t.poll(5000000));     // at a reading, with plenty of time left
  EXPECT_TRUE(t.poll(5000001));
  EXPECT_TRUE(t.aborted);

  // A stop that comes after the search was asked for but before its clock started still
  // stops it: start forgets only that the last budget ran out.
  t.start(2);
  EXPECT_TRUE(t.aborted);
  EXPECT_TRUE(t.poll(1));
  t.aborted = false;  // as the command loop does before it starts a search
  pretend_elapsed(t, 100000);
  EXPECT_TRUE(t.poll(5000000));
  EXPECT_TRUE(t.out_of_time);
  t.start(4);
  EXPECT_FALSE(t.out_of_time);
  EXPECT_FALSE(t.aborted);
  EXPECT_FALSE(t.poll(1));

  // A poll that finds time left never clears a raised flag.
  Time u(40, 300);
  u.start(0);
  EXPECT_FALSE(u.poll(1000001));
  u.aborted = true;
  EXPECT_TRUE(u.poll(3000000));
  EXPECT_TRUE(u.aborted);
}

TEST(Time, CopyTakesEveryField) {
  Time a(12, 34);
  a.start(5);
  a.remaining_time = 999;
  a.increment = 25;
  a.aborted = true;
  a.out_of_time = true;
  Time b(40, 300);
  b = a;
  EXPECT_EQ(b.moves_per_control, 12);
  EXPECT_EQ(b.allotted_time, 3400);
  EXPECT_EQ(b.remaining_time, 999);
  EXPECT_EQ(b.increment, 25);
  EXPECT_EQ(b.current_move, 3);
  EXPECT_EQ(b.coefficient, a.coefficient);
  EXPECT_EQ(b.start_clock, a.start_clock);
  EXPECT_EQ(b.poll_interval, 1000000u);
  EXPECT_TRUE(b.aborted);
  EXPECT_TRUE(b.out_of_time);
}

TEST(Time, ClockIsTheWall) {
  // Processor time stands still while the process sleeps; the GUI's clock does not.
  Time t(40, 300);
  t.start(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_GE(t.elapsed(), 12);
  EXPECT_GE(centiseconds_since(t.start_clock), 12);
}

// A whole game of budgets against a clock that loses what each search used, plus a centisecond
// for the reply to reach the GUI and whatever more the GUI charges for each move, and gains the
// increment; a control with a move count gets its time again after its last move.
struct Control {
  const char* level;
  int moves, seconds, increment;
  int overhead = 0;  // centiseconds per move
};

TEST(Time, BudgetLastsAWholeGame) {
  const Control controls[] = {
      {"level 0 1 0", 0, 60, 0},
      {"level 0 1 1", 0, 60, 100},
      {"level 0 0:10 0.1", 0, 10, 10},
      {"level 0 5 0.5", 0, 300, 50},
      {"level 40 0:10 0", 40, 10, 0},
      {"level 40 5 0", 40, 300, 0},
      // GUIs that charge a tenth of a second per move more than the engine sees.
      {"level 40 1 0, GUI overhead 0.1 s", 40, 60, 0, 10},
      {"level 20 1 0, GUI overhead 0.1 s", 20, 60, 0, 10},
      {"level 20 0:20 0, GUI overhead 0.1 s", 20, 20, 0, 10},
  };
  for (const Control& c : controls) {
    Time t(c.moves, c.seconds, c.increment);
    int64_t clock = static_cast<int64_t>(c.seconds) * 100;
    for (int move = 1; move <= 150; ++move) {
      t.remaining_time = static_cast<int32_t>(clock);  // as the GUI's "time" reports it
      t.start(static_cast<uint16_t>(2 * (move - 1)));
      // The first whole centisecond at which a clock reading stops the search.
      const int64_t per_move = t.time_per_move();
      const int64_t used = per_move * (t.coefficient - 1) / t.coefficient + 1 + 1 + c.overhead;
      const auto what = ::testing::Message() << c.level << ", move " << move << ", clock "
                                             << clock << ", used " << used;
      // Without a move count no move is ever spent as if the clock were about to be refilled.
      if (c.moves == 0 && move > 60) {
        EXPECT_LE(used * 10, clock) << what;
      }
      // Nor the last move of a control as if the GUI charged nothing for it.
      if (c.moves > 1 && move % c.moves == 0) {
        EXPECT_LE((used - c.overhead) * 2, clock) << what;
      }
      clock -= used;
      ASSERT_GT(clock, 0) << what;
      if (c.moves > 0 && move % c.moves == 0) clock += static_cast<int64_t>(c.seconds) * 100;
      clock += c.increment;
    }
  }
}

TEST(Time, OwnClockAfterAMove) {
  const struct {
    const char* what;
    int moves, seconds, increment;
    uint16_t ply;
    int before, used, after;
  } cases[] = {
      {"runs down by the move's time", 40, 300, 0, 0, 30000, 700, 29300},
      {"gains the increment", 0, 60, 100, 0, 6000, 150, 5950},
      {"refilled after the control's last move", 40, 300, 0, 78, 600, 250, 30350},
      {"refilled after Black's last move too", 40, 300, 0, 79, 600, 250, 30350},
      {"and the increment on top", 40, 300, 50, 78, 600, 250, 30400},
      {"not before the last move", 40, 300, 0, 76, 600, 250, 350},
      {"sudden death is never refilled", 0, 300, 0, 78, 600, 250, 350},
      {"one move a control: every move refills", 1, 10, 0, 7, 1000, 400, 1600},
      {"overspent: below zero, read as no time", 40, 300, 0, 0, 100, 300, -200},
  };
  for (const auto& c : cases) {
    Time t(c.moves, c.seconds, c.increment);
    t.remaining_time = c.before;
    t.start(c.ply);
    t.move_played(c.used);
    EXPECT_EQ(t.remaining_time, c.after) << c.what;
    EXPECT_GE(t.time_per_move(), 0) << c.what;
  }
}

// Plays moves on a clock that nobody reports: each spends up to where a clock reading stops it.
int64_t play_unreported(Time& t, uint16_t& ply, int moves, int32_t* largest_share) {
  int64_t spent = 0;
  for (int i = 0; i < moves; ++i, ply = static_cast<uint16_t>(ply + 2)) {
    t.start(ply);
    const int64_t per_move = t.time_per_move();
    if (largest_share && t.current_move < t.moves_per_control) {
      *largest_share = std::max(*largest_share, static_cast<int32_t>(per_move));
    }
    const int64_t used = per_move * (t.coefficient - 1) / t.coefficient + 1;
    t.move_played(used);
    spent += used;
  }
  return spent;
}

TEST(Time, WithoutReportsEveryControlLastsItsTime) {
  const Control controls[] = {{"level 40 5 0", 40, 300, 0}, {"level 10 0:05 0", 10, 5, 0}};
  for (const Control& c : controls) {
    Time t(c.moves, c.seconds, c.increment);
    uint16_t ply = 0;
    t.start(0);
    const int32_t first_share = t.time_per_move();
    for (int control = 1; control <= 3; ++control) {
      int32_t largest = 0;
      const int64_t spent = play_unreported(t, ply, c.moves, &largest);
      EXPECT_LE(spent, c.seconds * 100) << c.level << ", control " << control;
      // About the same share for every move, not more and more as the moves left fall.
      EXPECT_LE(largest * 2, first_share * 3) << c.level << ", control " << control;
      EXPECT_GT(t.remaining_time, c.seconds * 100) << "refilled, " << c.level;
    }
  }
  // Sudden death: a fortieth of what is left, every move.
  Time t(0, 60);
  uint16_t ply = 0;
  const int64_t spent = play_unreported(t, ply, 100, nullptr);
  EXPECT_LT(spent, 6000);
  EXPECT_GT(t.remaining_time, 0);
}

TEST(Time, RefillDetected) {
  // Each case: the GUI reports `before`, the engine plays one move in `used`, the GUI then
  // reports `after`. restarts: the next move is counted as move 1 of a control; overhead: what
  // the GUI is then taken to have charged beyond the engine's own time.
  const struct {
    const char* what;
    int moves, seconds, increment;
    uint16_t ply;
    int before, used, after;
    bool restarts;
    int overhead;
  } cases[] = {
      {"refilled where the count did not expect it", 20, 60, 0, 12, 2000, 100, 7850, true, 0},
      {"with the GUI's overhead taken off too", 20, 60, 0, 12, 2000, 100, 5000, true, 0},
      {"the increment explains the rise", 20, 60, 300, 12, 2000, 100, 2150, false, 50},
      {"a rise of less than half the control", 20, 60, 0, 12, 2000, 100, 4800, false, 0},
      {"no refill", 20, 60, 0, 12, 2000, 100, 1850, false, 50},
      {"refilled where the count expected it", 20, 60, 0, 38, 600, 250, 6300, false, 0},
      // PyChess starts the control's time afresh: what was left is lost, not charged.
      {"refilled afresh, the rest dropped", 20, 60, 0, 38, 600, 250, 6000, false, 0},
      {"sudden death has no control to restart", 0, 60, 0, 12, 2000, 100, 7850, false, 0},
  };
  for (const auto& c : cases) {
    Time t(c.moves, c.seconds, c.increment);
    t.report_clock(c.before);
    t.start(c.ply);
    const int32_t move = t.current_move;
    t.move_played(c.used);
    t.report_clock(c.after);
    EXPECT_EQ(t.remaining_time, c.after) << c.what;
    EXPECT_EQ(t.overhead, c.overhead) << c.what;
    const uint16_t next = static_cast<uint16_t>(c.ply + 2);
    t.start(next);
    const int32_t expected = c.restarts ? 1 : c.moves < 1 ? 1 : move % c.moves + 1;
    EXPECT_EQ(t.current_move, expected) << c.what;
    // The count goes on from there.
    t.move_played(10);
    t.start(static_cast<uint16_t>(next + 2));
    EXPECT_EQ(t.current_move, c.moves < 1 ? 1 : expected % c.moves + 1) << c.what;
  }
}

TEST(Time, ControlCountsFromTheSetUpUntilTheGuiRefills) {
  // A GUI that counts its control of 20 from the game's first move, and hands the engine the
  // position at move 7: the clock is refilled after move 20, the engine's 14th.
  Time t(20, 60);
  t.count_from_set_up();
  int clock = 6000;
  for (int i = 0; i < 14; ++i) {
    t.report_clock(clock);
    t.start(static_cast<uint16_t>(2 * i));
    EXPECT_EQ(t.current_move, i + 1);
    t.move_played(100);
    clock -= 130;
  }
  t.report_clock(clock + 6000);
  for (int i = 14; i < 40; ++i) {
    t.start(static_cast<uint16_t>(2 * i));
    EXPECT_EQ(t.current_move, (i - 14) % 20 + 1) << "move " << i + 7;
    t.move_played(100);
  }
  // A new set-up counts from itself again, a new game from its first move with a full clock.
  t.count_from_set_up();
  t.start(4);
  EXPECT_EQ(t.current_move, 3);
  t.report_clock(123);
  t.start(0);
  t.move_played(10);
  t.new_game();
  EXPECT_EQ(t.remaining_time, 6000);
  t.report_clock(9000);  // no move since the new game: nothing to compare with
  t.start(2);
  EXPECT_EQ(t.current_move, 2);
}

TEST(Time, OverheadMeasuredAndSetAside) {
  Time t(0, 60);
  EXPECT_EQ(t.overhead, 0);
  t.report_clock(6000);
  t.start(0);
  t.move_played(100);
  t.report_clock(5870);  // 100 of the engine's own, and 30 the GUI took besides
  EXPECT_EQ(t.overhead, 30);
  t.start(2);
  // Set aside for each of the 40 moves of sudden death: (5870 - 40 x 30) / 40.
  EXPECT_EQ(t.time_per_move(), 116);

  // The largest of the last eight moves: a smaller one does not lower it, a larger one raises
  // it, and eight moves later a stall is forgotten.
  const struct {
    int charged, overhead;
  } moves[] = {{10, 30}, {45, 45}, {-20, 45}, {0, 45}, {5, 45},
               {5, 45},  {5, 45},  {5, 45},   {5, 45}, {5, 5}};
  int clock = 5870;
  for (const auto& m : moves) {
    t.move_played(50);
    clock -= 50 + m.charged;
    t.report_clock(clock);
    EXPECT_EQ(t.overhead, m.overhead) << m.charged;
  }

  // Only one engine move between two reports says what the GUI charged for it.
  t.report_clock(clock);
  t.report_clock(clock - 500);  // no move in between
  t.move_played(50);
  t.move_played(50);
  t.report_clock(clock - 1100);  // two moves
  t.move_played(50);
  t.report_clock(clock - 1100 - 7000);  // below any overhead: a refill that never came
  EXPECT_EQ(t.overhead, 5);

  // A control from the GUI keeps what the GUI was measured to charge; the first report after
  // it has nothing to be compared with.
  t.set_control(40, 300, 0);
  EXPECT_EQ(t.overhead, 5);
  EXPECT_EQ(t.remaining_time, 30000);
  t.report_clock(1000);
  t.start(0);
  EXPECT_EQ(t.time_per_move(), (1000 - 40 * 5) / 40);
  // On the last move of the control the reserve is one move's, and half the rest is kept.
  t.start(78);
  EXPECT_EQ(t.time_per_move(), (1000 - 5) / 2);
}

TEST(Time, ReserveNeverMakesTheTimeNegative) {
  const struct {
    int moves, increment;
    uint16_t ply;
  } cases[] = {{0, 0, 0}, {0, 100, 0}, {40, 0, 0}, {40, 0, 78}, {40, 100, 40}, {1, 0, 0}};
  for (const auto& c : cases) {
    Time t(c.moves, 60, c.increment);
    t.overhead = 300;  // 3 seconds a move beyond the engine's own time
    t.report_clock(200);  // less than even one move's reserve
    t.start(c.ply);
    EXPECT_EQ(t.time_per_move(), 0) << c.moves << " " << c.ply;
    EXPECT_EQ(t.coefficient, t.current_move == c.moves ? 2 : 4);
  }
}

}  // namespace
