// The log's two channels, its file and its sinks, with lines coming from many threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

TEST(LogTest, CaptureAndFileKeepBothChannelsWithTheirLevels) {
  const fs::path file =
      fs::temp_directory_path() / ("dt-log-" + std::to_string(::getpid()) + ".log");
  // Old content that OpenFile must discard; the comparison with the whole file below would fail if
  // it were kept or appended to.
  std::ofstream(file) << "the previous run\n";
  LogCapture log;
  // OpenFile returns an error text that is empty on success. Without the file the rest proves
  // nothing, so the test stops here.
  ASSERT_EQ(Log::OpenFile(file.string()), "");
  Log::Info("debug line");
  Log::Error("debug error");
  Log::Say("game line");
  Log::SayError("game error");
  Log::CloseFile();
  // Closing the file does not end the capture: this line must appear in the capture and be missing
  // from the file.
  Log::Info("after the file closed");

  struct Expected {
    const char* text;
    LogChannel channel;
    LogLevel level;
  };
  const Expected expected[] = {{"debug line", LogChannel::Debug, LogLevel::Info},
                               {"debug error", LogChannel::Debug, LogLevel::Error},
                               {"game line", LogChannel::Game, LogLevel::Info},
                               {"game error", LogChannel::Game, LogLevel::Error},
                               {"after the file closed", LogChannel::Debug, LogLevel::Info}};
  // The loop below indexes Lines() up to this size, so a shorter log has to stop the test here or
  // it would read past the end.
  ASSERT_EQ(log.Lines().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(log.Lines()[i].text, expected[i].text);
    EXPECT_EQ(log.Lines()[i].channel, expected[i].channel);
    EXPECT_EQ(log.Lines()[i].level, expected[i].level);
  }
  std::ifstream in(file);
  std::stringstream whole;
  whole << in.rdbuf();
  // The file holds the bare text of both channels in the order written, with no mark for channel
  // or level.
  EXPECT_EQ(whole.str(), "debug line\ndebug error\ngame line\ngame error\n");
  fs::remove(file);
}

// Workers log too (scene loads, physics): every line arrives whole, in the file and in a
// capture, however many threads write at once.
TEST(LogTest, LinesFromManyThreadsAreNeverInterleaved) {
  const fs::path file =
      fs::temp_directory_path() / ("dt-log-threads-" + std::to_string(::getpid()) + ".log");
  constexpr int kThreads = 8, kLines = 2000;
  LogCapture log;
  ASSERT_EQ(Log::OpenFile(file.string()), "");
  {
    // A jthread joins when destroyed, so the end of this block waits for all the writers.
    // CloseFile must come after that, or late lines would miss the file.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t] {
        // Long enough to need more than one write if the line went out in pieces.
        const std::string body(300, static_cast<char>('a' + t));
        for (int i = 0; i < kLines; ++i) {
          const std::string line = std::to_string(t) + ":" + std::to_string(i) + ":" + body;
          // Odd lines go to one channel and even lines to the other, so the two also compete for
          // the same file.
          if (i % 2)
            Log::Info(line);
          else
            Log::Say(line);
        }
      });
  }
  Log::CloseFile();
  // Cuts the line at its first two colons and rebuilds the body from the thread number: 3 must be
  // followed by exactly 300 times 'd'. A piece of another thread's line changes the letters or the
  // length. With no colon at all, a + 1 wraps round to 0, so the second search is still valid and
  // the line is refused.
  auto wellFormed = [](const std::string& line) {
    const std::size_t a = line.find(':'), b = line.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) return false;
    const int t = std::stoi(line.substr(0, a));
    return line.substr(b + 1) == std::string(300, static_cast<char>('a' + t));
  };
  std::set<std::string> seen;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(wellFormed(line)) << line.substr(0, 80);
    // The key is the "thread:line" part, for example "2:17". A lost line makes the set smaller
    // than 16000.
    seen.insert(line.substr(0, line.find(':', line.find(':') + 1)));
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
  // The capture is a plain list, so its size would also show a line that arrived twice.
  ASSERT_EQ(log.Lines().size(), static_cast<std::size_t>(kThreads * kLines));
  for (const auto& l : log.Lines()) EXPECT_TRUE(wellFormed(l.text)) << l.text.substr(0, 80);
  fs::remove(file);
}

}  // namespace
}  // namespace dt
