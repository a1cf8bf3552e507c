// The bench's level table measures the fight it claims: a won level is fought again after
// each retry, not idled through.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's quarantine keeps freed memory, so the bench's flat-memory check (which
// fails the run) cannot hold there; the table is still checked.
constexpr bool kMemoryJudged = false;
#else
constexpr bool kMemoryJudged = true;
#endif

TEST(BenchTest, AWonLevelIsFoughtAgainAfterEveryRetry) {
  TempDir scratch;
  // Level 10 is won in about 30 s of play, so 4800 frames leave room for two fights.
  const RunResult r = RunDowntown({"--bench", "--level", "10", "--frames", "4800", "--data-dir",
                                   (scratch.Path() / "data").string()},
                                  scratch.Path());
  if (kMemoryJudged)
    ASSERT_EQ(r.exitCode, 0) << r.err;
  else
    ASSERT_NE(r.exitCode, -1) << r.err;
  std::istringstream out(r.out);
  std::string line;
  bool found = false;
  while (std::getline(out, line)) {
    std::istringstream row(line);
    std::string level, paused;
    double median = 0, p99 = 0, max = 0;
    int restarts = 0, wins = 0;
    if (!(row >> level >> median >> p99 >> max >> paused >> restarts >> wins) || level != "10")
      continue;
    found = true;
    EXPECT_GE(wins, 2) << line << "\n(a retry after a win must be fought, not idled through)";
    EXPECT_GE(restarts, wins) << line;
    EXPECT_TRUE(line.ends_with(" yes")) << line << "\n(level 10's object holds its missions)";
  }
  EXPECT_TRUE(found) << r.out;
}

}  // namespace
}  // namespace dt::test
