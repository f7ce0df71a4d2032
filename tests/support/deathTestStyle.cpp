// Part of every test program. Death tests start a fresh copy of the program for the dying
// statement instead of forking this process: a fork copies only the calling thread, so a lock
// that a pool worker or an audio thread held at that moment stays locked in the child, which
// then hangs instead of dying (seen when a whole program runs, with earlier tests' threads).

#include <gtest/gtest.h>

namespace {

class ThreadsafeDeathTests : public ::testing::Environment
{
public:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Registered before main runs; gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const threadsafeDeathTests =
  ::testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

}  // namespace
