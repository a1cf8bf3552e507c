/*
 * Runs the linked tests with the engine's log set quiet.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  dt::Log::SetQuiet(true);
  return RUN_ALL_TESTS();
}
