/*
 * Checks where a Log's text ends up by comparing two outputs in full: what std::cout received and
 * what the log file holds. Modes and directions travel through the same << chain as the text, and
 * a mode holds for later lines until another valid one replaces it. Each Log has to be built after
 * SetUp has redirected std::cout, and the file is read once the Log's scope has closed.
 */
#include "log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Captures std::cout for the life of the object; a Log built meanwhile writes into it.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = std::cout.rdbuf(console.rdbuf());
    path = ::testing::TempDir() + "quillmoth_log_test_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    // A Log appends to an existing file, so one left by an earlier run would spoil the exact
    // comparisons.
    std::remove(path.c_str());
  }
  void TearDown() override {
    std::cout.rdbuf(saved);
    // Swapping the buffer does not touch format flags, so the std::left set by one test would
    // otherwise carry over into the next.
    std::cout.flags(std::ios::fmtflags(std::ios::dec | std::ios::skipws));
    std::remove(path.c_str());
  }

  std::stringstream console;
  std::streambuf* saved = nullptr;
  std::string path;
};

TEST_F(LogTest, WithoutFileWritesToConsoleOnly) {
  Log log("");
  log << "a" << std::endl;
  log << LOG_FILE << LOG_DEBUG << "lost" << std::endl;
  log << LOG_BOTH << LOG_OUT << "b" << 7 << std::endl;
  EXPECT_EQ(console.str(), "a\nb7\n");
}

TEST_F(LogTest, ModesPrefixesAndPersistence) {
  {
    Log log(path);
    log << std::endl;  // both outputs on from the start
    log << LOG_BOTH << LOG_OUT << "move e2e4" << std::endl;
    log << LOG_FILE << LOG_IN << "ping 1" << std::endl;
    log << LOG_DEBUG << "mode kept" << std::endl;
    log << LOG_CONSOLE << LOG_IN << "console only" << std::endl;
    log << static_cast<LogMode>(7) << "still console" << std::endl;
    log << LOG_BOTH << static_cast<LogDirection>(5) << "no prefix" << std::endl;
    log << LOG_FILE << 2.31f << std::endl;
  }
  EXPECT_EQ(console.str(), "\nmove e2e4\nconsole only\nstill console\nno prefix\n");
  EXPECT_EQ(read_file(path), "\n<< move e2e4\n>> ping 1\n## mode kept\nno prefix\n2.31\n");
}

TEST_F(LogTest, AppendsAcrossRuns) {
  for (const char* text : {"first", "second"}) {
    Log log(path);
    log << LOG_FILE << LOG_DEBUG << text << std::endl;
  }
  EXPECT_EQ(read_file(path), "## first\n## second\n");
}

TEST_F(LogTest, UnopenableFileLeavesConsoleOnly) {
  Log log(::testing::TempDir() + "no_such_directory/x/quillmoth.log");
  log << LOG_BOTH << LOG_OUT << "pong 7" << std::endl;
  log << LOG_FILE << LOG_DEBUG << "nowhere" << std::endl;
  EXPECT_EQ(console.str(), "pong 7\n");
}

TEST_F(LogTest, FormattingOfStdCoutDoesNotReachIt) {
  std::cout << std::left;
  Log log("");
  // Right-aligned padding gives three spaces and then 7; had std::left reached the Log, the 7
  // would come first.
  log << std::setw(4) << 7 << std::endl;
  EXPECT_EQ(console.str(), "   7\n");
}

}  // namespace
