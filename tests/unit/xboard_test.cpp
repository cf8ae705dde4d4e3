/*
 * Command scripts are fed to an Xboard object through std::cin, and what it leaves behind is
 * compared with what the protocol handling should give: the log file, the console lines and the
 * object's fields. The fixture's run() builds a fresh object per script, so settings do not carry
 * over from one script to the next. It returns the log and leaves the object and its console
 * output in the fixture for the checks that follow. Split is tested on its own, without the loop.
 */
#include "xboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(Split, WhiteSpaceSeparatesWords) {
  // Runs of blanks yield no empty words, and a trailing carriage return is dropped like other
  // white space.
  const SplitCase cases[] = {
      {"", {}},
      {" \t\r\v\f ", {}},
      {"go", {"go"}},
      {" level 40  0:30\t0\r", {"level", "40", "0:30", "0"}},
      {"setboard 8/8/8/8/8/8/8/8 w - -", {"setboard", "8/8/8/8/8/8/8/8", "w", "-", "-"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(split(c.line), c.words) << '"' << c.line << '"';
}

// A final newline adds no extra entry: "\n" gives one empty string, while empty text gives no
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the loop in this process on a script, with no search started, so the game and its
// settings can be looked at afterwards.
class XboardLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running at the same time do not share a log.
    path = ::testing::TempDir() + "quillmoth_xboard_test_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    std::remove(path.c_str());
  }
  void TearDown() override { std::remove(path.c_str()); }

  // Log lines after the three that every run begins with.
  std::vector<std::string> run(const std::string& script) {
    // The previous object is destroyed before its log is deleted, so its destructor cannot touch
    // the new run's file.
    xboard.reset();
    std::remove(path.c_str());
    std::istringstream in(script);
    std::stringstream out;
    // The streams are swapped before construction, so anything the constructor prints is captured
    // too.
    std::streambuf* saved_in = std::cin.rdbuf(in.rdbuf());
    std::streambuf* saved_out = std::cout.rdbuf(out.rdbuf());
    xboard = std::make_unique<Xboard>(1 << 20, 1 << 20, path);
    xboard->loop();
    // The local buffers die when run() returns, so the global streams must get their own back
    // first.
    std::cin.rdbuf(saved_in);
    std::cout.rdbuf(saved_out);
    console = lines_of(out.str());
    // The object is still alive here, so lines must have reached the file without help from its
    // destructor.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> log = lines_of(text.str());
    // ASSERT macros cannot be used in a function that returns a value, hence the separate size
    // check guarding the indexing below.
    EXPECT_GE(log.size(), 3u);
    if (log.size() >= 3) {
      EXPECT_EQ(log[0], "");
      EXPECT_EQ(log[1].substr(0, 4), "## [");
      const std::string name = "] Quillmoth v2.1.0.QV";
      EXPECT_EQ(log[1].substr(log[1].size() - name.size()), name);
      EXPECT_EQ(log[2], ">> xboard");
      log.erase(log.begin(), log.begin() + 3);
    }
    return log;
  }

  std::string path;
  std::unique_ptr<Xboard> xboard;
  std::vector<std::string> console;
};

TEST_F(XboardLoop, BadArgumentsAreNotedAndChangeNothing) {
  // Lines of blanks count as unknown commands, unlike an empty line, which ends the loop. "quit "
  // with its trailing blank does not quit, or the entries after it would be missing from the log.
  const char* bad[] = {
      "sd x",          "sd",          "sd 99999999999", "time",           "time -",
      "time 99999999999",  "level 40",    "level x 5 0",    "level -1 5 0",   "level 40 y 0",
      "level 40 5: 0", "level 40 :30 0", "level 40 -5 0", "level 40 5:-1 0", "level 40 99999999 0",
      "level 0 5 x",   "level 0 5 -1",  "level 0 5 nan", "level 0 5 1e9",
      "protover",      "protover two", "ping",          "ping x",         "setboard",
      "   ",           "\t",          "quit ",          "xboard",         "e7e8k",
      "white",
  };
  std::string script = "new\n";
  for (const char* line : bad) script += std::string(line) + "\n";
  const std::vector<std::string> log = run(script + "quit\n");

  std::vector<std::string> expected = {">> new"};
  for (const char* line : bad) {
    // Ping lines are not echoed with ">> ", so they leave just the "##" entry.
    if (std::string(line).compare(0, 4, "ping") != 0) expected.push_back(std::string(">> ") + line);
    expected.push_back(std::string("## unrecognized command '") + line + "'");
  }
  expected.push_back(">> quit");
  EXPECT_EQ(log, expected);
  // The complaints go to the log alone; the console gets a single blank line.
  EXPECT_EQ(console, std::vector<std::string>{""});

  EXPECT_EQ(xboard->max_depth, 127);
  EXPECT_EQ(xboard->time_control.moves_per_control, 40);
  EXPECT_EQ(xboard->time_control.remaining_time, 30000);
  EXPECT_TRUE(xboard->history.empty());
  EXPECT_FALSE(xboard->force);
}

TEST_F(XboardLoop, Settings) {
  struct Case {
    const char* line;
    int moves;
    int remaining;
    int increment;
  };
  // Clock values are in hundredths of a second: 2:30 is 150 s, so 15000, and an increment of 2.5
  // becomes 250. Text after the minutes and seconds is ignored: 5:30:10 counts as 330 s and 64MB
  // as 64 minutes. A missing increment leaves 0.
  const Case cases[] = {
      {"level 0 5 0", 0, 30000, 0},          {"level 40 0:30 0", 40, 3000, 0},
      {"level 40 2:30 5", 40, 15000, 500},   {"level 40 5:30:10 0", 40, 33000, 0},
      {"level 1 64MB 0", 1, 384000, 0},      {"level 0 0:10 0.1", 0, 1000, 10},
      {"level 0 1 2.5", 0, 6000, 250},       {"level 0 2 0.25", 0, 12000, 25},
      {"level 40 5", 40, 30000, 0},
  };
  for (const Case& c : cases) {
    run(std::string(c.line) + "\nquit\n");
    EXPECT_EQ(xboard->time_control.moves_per_control, c.moves) << c.line;
    EXPECT_EQ(xboard->time_control.remaining_time, c.remaining) << c.line;
    EXPECT_EQ(xboard->time_control.increment, c.increment) << c.line;
  }
  run("time 4321\nsd 5\npost\nverbose\nquit\n");
  EXPECT_EQ(xboard->time_control.remaining_time, 4321);
  EXPECT_EQ(xboard->max_depth, 5);
  EXPECT_TRUE(xboard->output_thinking);
  EXPECT_EQ(xboard->verbosity, 2);
  EXPECT_TRUE(xboard->force);  // never left force mode

  run("time -50\npost\nnopost\nquit\n");
  // A negative clock is accepted but raised to 0, whereas "time -" has no number and is rejected.
  EXPECT_EQ(xboard->time_control.remaining_time, 0);
  EXPECT_FALSE(xboard->output_thinking);

  // No depth below one ply, and every game starts without the last one's limit.
  for (const char* sd : {"sd 0", "sd -4", "sd 1"}) {
    run(std::string(sd) + "\nquit\n");
    EXPECT_EQ(xboard->max_depth, 1) << sd;
  }
  run("sd 3\nnew\nforce\nquit\n");
  EXPECT_EQ(xboard->max_depth, 127);

  // A new game starts the control's clock again; a set-up position keeps the clock.
  run("level 40 2 0\ntime 1200\nnew\nforce\nquit\n");
  // Two minutes are 2 * 60 * 100 = 12000, replacing the 1200 set by "time".
  EXPECT_EQ(xboard->time_control.remaining_time, 12000);
  run("time 700\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nquit\n");
  EXPECT_EQ(xboard->time_control.remaining_time, 700);
}

TEST_F(XboardLoop, SetboardKeepsForceMode) {
  // As a GUI starts a game from a set-up position: the opponent's move comes before "go".
  const std::vector<std::string> log = run(
      "new\nforce\nsetboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2\n"
      "g1f3\nquit\n");
  // The move is recorded without a reply, so the console holds just the opening blank line.
  EXPECT_EQ(console, std::vector<std::string>{""});
  EXPECT_TRUE(xboard->force);
  EXPECT_EQ(xboard->history.size(), 1u);
  EXPECT_EQ(log.back(), ">> quit");
}

TEST_F(XboardLoop, MovesInForceModeAndTakeBacks) {
  // In the xboard protocol undo takes back one half move and remove takes back two, so 3 - 1 - 2
  // leaves none before e2e5. The last remove then meets an empty history and must do no harm.
  const std::vector<std::string> log =
      run("new\nforce\ne2e4\ne7e5\ng1f3\nundo\nremove\ne2e5\nremove\nquit\n");
  // Parsing checks the form of a move and legality comes later, so e2e5 is logged as parsed and
  // then refused.
  EXPECT_EQ(log, (std::vector<std::string>{
                     ">> new", ">> force",
                     ">> e2e4", "## move 'e2e4' successfully parsed",
                     ">> e7e5", "## move 'e7e5' successfully parsed",
                     ">> g1f3", "## move 'g1f3' successfully parsed",
                     ">> undo", ">> remove",
                     ">> e2e5", "## move 'e2e5' successfully parsed", "<< Illegal move: e2e5",
                     ">> remove", ">> quit"}));
  EXPECT_EQ(console, (std::vector<std::string>{"", "Illegal move: e2e5"}));
  EXPECT_TRUE(xboard->history.empty());
  EXPECT_EQ(xboard->positions.current, 0);
}

TEST_F(XboardLoop, RefusedSetboardRefusesMovesUntilANewPosition) {
  // The empty board has no kings and is refused. Until the next setboard even e7e8k is answered as
  // an illegal move, though with a valid position it is an unrecognized command.
  const std::vector<std::string> log = run(
      "setboard 8/8/8/8/8/8/8/8 w - - 0 1\ne2e4\ngo\ne7e8k\n"
      "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nforce\ne2e4\nquit\n");
  // "go" adds no line here, so no move is produced without a valid position.
  EXPECT_EQ(console, (std::vector<std::string>{
                         "", "tellusererror Illegal position '8/8/8/8/8/8/8/8 w - - 0 1'",
                         "Illegal move: e2e4", "Illegal move: e7e8k"}));
  EXPECT_EQ(log.back(), ">> quit");
  // Standing directly before ">> quit", this entry shows that no refusal followed the move.
  EXPECT_EQ(log[log.size() - 2], "## move 'e2e4' successfully parsed");
  EXPECT_EQ(xboard->history.size(), 1u);
}

TEST_F(XboardLoop, EndOfInputAndEmptyLineEndTheModeUnlogged) {
  // The script has no quit, so the loop must return when input runs out.
  EXPECT_EQ(run("force\n"), std::vector<std::string>{">> force"});
  EXPECT_EQ(run("force\n\nnew\n"), std::vector<std::string>{">> force"});
  // The "new" after the empty line was not read, as it would have left force mode.
  EXPECT_TRUE(xboard->force);
}

}  // namespace
