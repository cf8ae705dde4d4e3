#include <gtest/gtest.h>

#include <ctime>

#include "time_budget.h"

namespace {

// Pretends the search started this many centiseconds (and a half, away from the tick edges) ago.
void pretend_elapsed(Time& t, int centiseconds) {
  t.start_clock = clock() - static_cast<clock_t>((centiseconds * 2 + 1) * (CLOCKS_PER_SEC / 200));
}

TEST(Time, Construction) {
  const Time t(40, 300);
  EXPECT_EQ(t.poll_interval, 50000u);
  EXPECT_EQ(t.last_poll_nodes, 0u);
  EXPECT_EQ(t.moves_per_control, 40);
  EXPECT_EQ(t.allotted_time, 30000);
  EXPECT_EQ(t.remaining_time, 30000);
  EXPECT_EQ(t.current_move, 1);
  EXPECT_FALSE(t.aborted);
}

TEST(Time, StartSetsMoveNumberAndCoefficient) {
  const struct {
    int moves, remaining;
    uint16_t ply;
    int current_move, per_move, coefficient;
  } cases[] = {
      {40, 30000, 0, 1, 750, 16},
      {40, 30000, 1, 1, 750, 16},
      {40, 600, 15, 8, 18, 8},
      {40, 600, 78, 40, 600, 8},   // the last move of the control halves it
      {40, 600, 79, 40, 600, 8},
      {40, 600, 80, 1, 15, 4},     // the control starts again
      {40, 30000, 65535, 8, 909, 16},
      // Coefficient edges, at move 1 of 40.
      {40, 15 * 40, 0, 1, 15, 4},
      {40, 16 * 40, 0, 1, 16, 8},
      {40, 63 * 40 + 39, 0, 1, 63, 8},
      {40, 64 * 40, 0, 1, 64, 16},
      // The same on the last move.
      {40, 15, 78, 40, 15, 2},
      {40, 16, 78, 40, 16, 4},
      {40, 63, 78, 40, 63, 4},
      {40, 64, 78, 40, 64, 8},
      {40, 0, 0, 1, 0, 4},
      {40, 0, 78, 40, 0, 2},
      // One move per control: every search is the last move of its control.
      {1, 1000, 0, 1, 1000, 8},
      {1, 1000, 57, 1, 1000, 8},
      // A clock run below zero counts as no time left.
      {40, -500, 0, 1, 0, 4},
      // Fewer than one move per control counts as one move: again the last of its control.
      {0, 1000, 0, 1, 1000, 8},
      {-3, 1000, 9, 1, 1000, 8},
  };
  for (const auto& c : cases) {
    Time t(c.moves, 10);
    t.remaining_time = c.remaining;
    t.aborted = true;
    t.last_poll_nodes = 77;
    t.start(c.ply);
    const auto what = ::testing::Message() << c.moves << " moves, " << c.remaining << " cs, ply "
                                           << c.ply;
    EXPECT_EQ(t.current_move, c.current_move) << what;
    EXPECT_EQ(t.time_per_move(), c.per_move) << what;
    EXPECT_EQ(t.coefficient, c.coefficient) << what;
    EXPECT_EQ(t.poll_interval, 1000000u) << what;
    EXPECT_EQ(t.last_poll_nodes, 0u) << what;
    EXPECT_FALSE(t.aborted) << what;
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
      {600, 78, 525, false},   // last move: 525 x 8 = 4200 is not above 600 x 7
      {600, 79, 526, true},
      {0, 0, 0, false},        // no time: the first centisecond used stops it
      {0, 0, 1, true},
  };
  for (const auto& c : cases) {
    Time t(40, 300);
    t.remaining_time = c.remaining;
    t.start(c.ply);
    pretend_elapsed(t, c.elapsed);
    EXPECT_EQ(t.poll(1000001), c.stops) << c.remaining << " " << c.ply << " " << c.elapsed;
    EXPECT_EQ(t.aborted, c.stops);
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
  t.start(2);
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
  a.aborted = true;
  Time b(40, 300);
  b = a;
  EXPECT_EQ(b.moves_per_control, 12);
  EXPECT_EQ(b.allotted_time, 3400);
  EXPECT_EQ(b.remaining_time, 999);
  EXPECT_EQ(b.current_move, 3);
  EXPECT_EQ(b.coefficient, a.coefficient);
  EXPECT_EQ(b.start_clock, a.start_clock);
  EXPECT_EQ(b.poll_interval, 1000000u);
  EXPECT_TRUE(b.aborted);
}

}  // namespace
