#include <gtest/gtest.h>

#include "move.h"

TEST(Move, NullMoveWritesHash) {
  EXPECT_EQ(Move().to_string(), "#");
  EXPECT_EQ(Move(0xFFF6).to_string(), "#");
}
