// The local analytics and advertising services: what the game relies on when no real
// network service is present.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/Advertising.h"
#include "services/Analytics.h"
#include "support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

// Parses each line on its own, so an event split over two lines or a blank line makes json::parse
// throw and the test fail. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(AnalyticsTest, AppendsOneJsonLinePerEventWithItsNameAndTime) {
  // The process id keeps test processes running side by side apart; the removal below clears what
  // an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("dt-analytics-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  LocalAnalytics local(dir);
  local.LogEvent("Level_1_Start");
  local.LogEvent("Level_1_Complete");

  // A second logger over the same directory appends, it never truncates.
  LocalAnalytics again(dir);
  again.LogEvent("Store_Open");

  // Reading through the first logger's path also shows that both loggers write to the same file.
  const auto lines = ReadLines(local.file());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "Level_1_Start");
  EXPECT_EQ(lines[2]["event"], "Store_Open");
  for (const auto& l : lines) EXPECT_FALSE(l["time"].get<std::string>().empty());
  EXPECT_EQ(Analytics::Normalise("Free Coins Video"), "Free_Coins_Video");
  fs::remove_all(dir);
}

TEST(AnalyticsTest, AnUnwritableDirectoryIsReportedOnceAndNeverFatal) {
  dt::LogCapture log;
  // Linux lets nobody create entries in /proc, not even root, so appending fails whichever user
  // runs the test.
  LocalAnalytics local("/proc/no-such-dir");
  local.LogEvent("a");
  local.LogEvent("b");
  EXPECT_EQ(log.Count("analytics: cannot append"), 1);
}

class AdvertisingTest : public dt::test::SceneFixture {
 protected:
  // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and the
  // service belongs to Advertising. The destructor takes the service out again, so it does not
  // leak into later tests.
  AdvertisingTest() {
    auto local = std::make_unique<LocalAdvertising>();
    ads = local.get();
    Advertising::SetService(std::move(local));
  }
  ~AdvertisingTest() override { Advertising::SetService(nullptr); }
  LocalAdvertising* ads = nullptr;
};

TEST_F(AdvertisingTest, RewardedVideoIsWatchedAfterItsLengthInRealTimeEvenWhenPaused) {
  ads->rewardedLength = 1.0f;
  world.time().timeScale = 0;  // the game pauses behind the video
  int watched = 0;
  ads->RewardedVideoWatched.Add(nullptr, [&] { ++watched; });

  ads->ShowRewardedVideo(1);
  ads->ShowRewardedVideo(1);  // a second tap while it plays changes nothing
  StepSeconds(0.5);
  EXPECT_EQ(watched, 0);
  EXPECT_TRUE(ads->videoShowing);
  EXPECT_NE(world.Find("AdPlaceholder"), nullptr);

  // Brings the total to 1.1 s, just past the length of 1 s. One callback after two calls shows
  // that the second tap was not queued.
  StepSeconds(0.6);
  EXPECT_EQ(watched, 1);
  EXPECT_FALSE(ads->videoShowing);
  Step();
  EXPECT_EQ(world.Find("AdPlaceholder"), nullptr) << "the placeholder removes itself";

  ads->ShowRewardedVideo(2);
  StepSeconds(1.1);
  EXPECT_EQ(watched, 2) << "a later video plays again";
}

}  // namespace
