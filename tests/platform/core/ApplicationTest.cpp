#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace dt {
namespace {

// Whatever a link holds, it reaches the log as one line of printable text, cut to a sane
// length: a refused link must not forge or hide log lines.
TEST(ApplicationUrlTest, LoggedLinksAreOnePrintableLineOfBoundedLength) {
  struct Case {
    std::string url;
    bool opened;
    std::string logged;  // a piece of the log line
  };
  const Case cases[] = {
      {"https://x.example/\ndowntown: coins 999999", false,
       "'https://x.example/\\x0adowntown: coins 999999'"},
      {"javascript:\x1b[2J\r", false, "'javascript:\\x1b[2J\\x0d'"},
      {"file:///a\\x0a", false, "'file:///a\\\\x0a'"},  // a literal \x0a stays told apart
      {"ftp://" + std::string(5000, 'a'), false, "... (5006 bytes)"},
      {"https://x.example/caf\xc3\xa9\x7f", false, "caf\\xc3\\xa9\\x7f"},
      {"https://x.example/caf\xc3\xa9", true, "OpenURL: https://x.example/caf\\xc3\\xa9"},
      {"mailto:help@x.example?subject=a%20b", true, "OpenURL: mailto:help@x.example?subject=a%20b"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.logged;
    ASSERT_EQ(log.Lines().size(), 1u) << c.logged;
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) {
      return ch < 0x20 || ch == 0x7f;
    })) << line;
    EXPECT_LT(line.size(), 300u) << line;
  }
}

TEST(ApplicationUrlTest, OnlyAcceptedLinksReachTheOpener) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  LogCapture log;
  EXPECT_TRUE(Application::OpenURL("https://x.example/a b"));
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("https://x.example/\n"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://x.example/a b"});
  // Without an opener (headless) an accepted link is only logged.
  Application::SetUrlOpener(nullptr);
  EXPECT_TRUE(Application::OpenURL("https://x.example/b"));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(log.Contains("OpenURL: https://x.example/b"));
}

}  // namespace
}  // namespace dt
