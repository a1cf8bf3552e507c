// The real binary from a fresh data directory: it starts at the loading screen, waits for the
// consent answer, and reaches the main menu; a second start asks nothing and gets there alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hardening/RunDowntown.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Events(const fs::path& dataDir) {
  std::vector<std::string> names;
  std::ifstream in(dataDir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("event") && j["event"].is_string())
      names.push_back(j["event"].get<std::string>());
  }
  return names;
}

TEST(HeadlessStartTest, TheLoadingScreenLeadsToTheMainMenuAfterConsentOnce) {
  TempDir data, scratch;
  const fs::path script = scratch.Path() / "consent.json";
  std::ofstream(script) << R"({"events": [{"frame": 5, "click": "consentYes"}]})";
  // Five tips: the menu follows 1 + 2 x 5 + 2 s after the answer; 16 s of frames is enough.
  const std::vector<std::string> common = {"--headless", "--data-dir", data.Path().string(),
                                           "--frames", "960"};

  std::vector<std::string> none = common;
  RunResult idle = RunDowntown(none, scratch.Path());
  ASSERT_EQ(idle.exitCode, 0) << idle.err;
  EXPECT_EQ(Events(data.Path()), std::vector<std::string>{})
      << "without an answer the loading screen waits";

  std::vector<std::string> answered = common;
  answered.insert(answered.end(), {"--script", script.string()});
  RunResult first = RunDowntown(answered, scratch.Path());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Events(data.Path()), std::vector<std::string>{"MainMenu"});

  RunResult again = RunDowntown(common, scratch.Path());
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Events(data.Path()), (std::vector<std::string>{"MainMenu", "MainMenu"}));
}

// First-run set-up belongs to the data directory, not to the loading screen: a start straight
// into the menu or a level runs it, and a later plain start keeps what was won meanwhile.
TEST(HeadlessStartTest, FirstRunSetUpRunsOnceWhateverSceneTheGameStartsIn) {
  const std::vector<std::vector<std::string>> firstStarts = {{"--scene", "1"}, {"--level", "2"}};
  for (const auto& start : firstStarts) {
    SCOPED_TRACE(start.front());
    TempDir data, scratch;
    std::vector<std::string> args = {"--headless", "--data-dir", data.Path().string(), "--frames",
                                     "5"};
    std::vector<std::string> first = args;
    first.insert(first.end(), start.begin(), start.end());
    RunResult r = RunDowntown(first, scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    ASSERT_EQ(SettingsStore::Open(data.Path()), "");
    SettingsStore& store = SettingsStore::Instance();
    EXPECT_EQ(store.GetInt("isNotFirstTime", -1), 1);
    EXPECT_EQ(store.GetInt("PistolBullets", -1), 20);
    EXPECT_EQ(store.GetInt("revivePotion", -1), 1);
    store.SetInt("COINS_EARNED", 4200);  // what a player won in that run
    store.SetInt("levelUnlock", 3);
    ASSERT_TRUE(store.Save());
    SettingsStore::Close();

    r = RunDowntown(args, scratch.Path());  // a plain start, through the loading screen
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(SettingsStore::Open(data.Path()), "");
    EXPECT_EQ(SettingsStore::Instance().GetInt("COINS_EARNED", -1), 4200);
    EXPECT_EQ(SettingsStore::Instance().GetInt("levelUnlock", -1), 3);
    SettingsStore::Close();
  }
}

}  // namespace
}  // namespace dt::test
