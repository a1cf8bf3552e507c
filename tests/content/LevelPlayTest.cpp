// Levels played end to end from the committed scene data, by the autopilot through the
// virtual joystick only, from a fresh data directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/EnemyBehaviour.h"
#include "content/ContentFixture.h"
#include "content/NavPlanner.h"
#include "platform/ui/UI.h"
#include "state/GameCurrency.h"
#include "support/Autopilot.h"

namespace dt::test {
namespace {

// Longest a level may take the autopilot, in level-clock seconds: inside the time bonus's
// 1500-coin band, as a player who knows the level would.
constexpr float kTimeBudget = 180;

class LevelPlayTest : public ContentFixture {
 protected:
  void Start(int level) {
    LoadGameplay(level);
    coinsBefore = GameCurrency::Instance().Currency();
    // Read the briefing, press Go.
    StepSeconds(1);
    ASSERT_TRUE(UI::Click(world, "panels/briefing" + std::to_string(level) + "/briefing" +
                                     std::to_string(level) + "Go"));
    Step();
    GameObject* player = lm->Player_Main.get();
    ASSERT_NE(player, nullptr);
    GameObject* camera = world.Find("PlayerCamera");
    ASSERT_NE(camera, nullptr);
    pilot = std::make_unique<Autopilot>(world, *player, *camera);
    pilot->SetPlanner(NavPlanner());
    pilot->SetAlive([](const GameObject& go) {
      auto* e = go.GetComponent<EnemyBehaviour>();
      return go.activeInHierarchy() && e && !e->isDead;
    });
    std::vector<GameObject*> enemies;
    ForEachUnder(lm->Levels[level - 1].Level_Object.get(), [&](GameObject& go) {
      if (go.GetComponent<EnemyBehaviour>()) enemies.push_back(&go);
    });
    ASSERT_FALSE(enemies.empty());
    this->enemies = enemies;
    pilot->SetEnemies(enemies);
  }
  int Living() const {
    int n = 0;
    for (GameObject* e : enemies)
      if (!e->GetComponent<EnemyBehaviour>()->isDead) ++n;
    return n;
  }
  bool Over() const { return GameManager::Instance().GameStatus.has_value(); }
  // Plays frames until `done` holds, the level ends or `seconds` pass.
  template <class Pred>
  bool Play(Pred done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done() && !Over(); ++i) {
      pilot->Drive();
      Step();
      if (trace && Time::frameCount % 30 == 0) Trace();
    }
    return done();
  }
  // Walks to `goal`, fighting whoever shows up on the way.
  bool WalkTo(const Vector3& goal, double seconds) {
    if (!pilot->WalkTo(goal)) {
      ADD_FAILURE() << "no path to " << goal.x << ", " << goal.z;
      return false;
    }
    return Play([&] { return pilot->arrived() && !pilot->target(); }, seconds);
  }
  Vector3 Where(const char* name) {
    GameObject* go = world.Find(name);  // the active level's
    EXPECT_NE(go, nullptr) << name;
    return go ? go->transform().position() : Vector3{};
  }
  // Walks the legs, clears the enemies from the last one, then reaches the finish point.
  void Win(int level, const std::vector<Vector3>& legs, const char* finalPanel) {
    for (const Vector3& p : legs) {
      ASSERT_TRUE(WalkTo(p, 60) || Over()) << "stuck before " << p.x << ", " << p.z;
      if (Over()) break;
    }
    // Hunt whoever is left: go back over the legs until everyone is down.
    for (int round = 0; round < 4 && Living() > 0 && !Over(); ++round)
      for (auto it = legs.rbegin(); it != legs.rend() && Living() > 0 && !Over(); ++it)
        WalkTo(*it, 40);
    EXPECT_EQ(Living(), 0);
    if (!Over()) WalkTo(Where("FinishPoint"), 60);
    pilot->Release();
    ASSERT_EQ(GameManager::Instance().GameStatus.value_or("playing"), "Win")
        << "objectives left " << GameManager::Instance().Objectives << ", health bar "
        << lm->helth->value();
    EXPECT_LE(lm->LevelTime, kTimeBudget);
    EXPECT_TRUE(StepUntil([&] { return Active(finalPanel); }, 10)) << finalPanel;
    StepSeconds(3);  // the count-up
    EXPECT_GT(GameCurrency::Instance().Currency(), coinsBefore);
    EXPECT_EQ(static_cast<int>(Preferences::Instance().TotalBucks()),
              GameCurrency::Instance().Currency() - coinsBefore);
    (void)level;
  }

  // Walks into the firing zone without firing a shot and stands there: the gunmen must end
  // it, and the failure panel follows.
  void StandStillAndDie(int level) {
    Start(level);
    pilot->SetEnemies({});
    ASSERT_TRUE(WalkTo(Where("FiringZone"), 30) || Over());
    pilot->StopWalking();
    ASSERT_TRUE(Play([] { return false; }, 120) || Over());
    pilot->Release();
    ASSERT_EQ(GameManager::Instance().GameStatus.value_or("playing"), "Loose");
    EXPECT_FALSE(Active("levelFailed"));
    EXPECT_TRUE(StepUntil([&] { return Active("levelFailed"); }, 6));
  }

  // DT_TRACE_AUTOPILOT=1 prints the run twice a second, for tuning the levels.
  void Trace() {
    if (!lm->Player_Main) return;  // dead and gone
    const Vector3 p = lm->Player_Main->transform().position();
    const Vector3 n = pilot->nextPoint();
    std::printf(
        "t=%6.1f pos=(%6.1f %5.1f %6.1f) next=(%6.1f %6.1f) target=%s health=%4.0f "
        "living=%d objectives=%d shots=%d\n",
        lm->LevelTime, p.x, p.y, p.z, n.x, n.z,
        pilot->target() ? pilot->target()->name().c_str() : "-", lm->helth->value(), Living(),
        GameManager::Instance().Objectives, pilot->shotsFired());
  }

  bool trace = std::getenv("DT_TRACE_AUTOPILOT") != nullptr;
  std::unique_ptr<Autopilot> pilot;
  std::vector<GameObject*> enemies;
  int coinsBefore = 0;
};

TEST_F(LevelPlayTest, AutopilotWinsLevel5WithThePistol) {
  Start(5);
  Win(5, {Where("FiringZone"), {-30, 0, 148}, {10, 0, 148}, {45, 0, 148}}, "levelComplete");
}

TEST_F(LevelPlayTest, AutopilotWinsLevel10WithThePistol) {
  Start(10);
  Win(10, {{148, 0, -37}, Where("FiringZone"), {175, 0.15f, -37}, {195, 0.15f, -37}},
      "finalComplete");
}

TEST_F(LevelPlayTest, GunmenKillAPlayerWhoStandsStillInLevel5) {
  StandStillAndDie(5);
}

TEST_F(LevelPlayTest, GunmenKillAPlayerWhoStandsStillInLevel10) {
  StandStillAndDie(10);
}

}  // namespace
}  // namespace dt::test
