// Two worlds of one process, each with its own game state, run the shipped main menu side
// by side: their clocks, time scales, waits, tweens, cameras, events and game state stay
// their own whichever of them steps first.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/FrontendFixture.h"
#include "platform/kits/Tween.h"
#include "platform/render/Camera.h"
#include "player/playercontroller.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state/SceneId.h"

namespace dt::test {
namespace {

// Counts down a scaled wait of its world.
class Waiter : public Behaviour {
 public:
  bool done = false;
  void Start() override { StartSequence(Run()); }

 private:
  Sequence Run() {
    co_await Wait(0.75f);
    done = true;
  }
};

class TwoWorldsTest : public FrontendFixture {
 protected:
  TwoWorldsTest() : other(std::make_unique<FixedClock>(kFrame)) {
    other.SetService(&otherState);
    ParticlePhysics::Install(other);
  }
  // One frame of each, `otherFirst` choosing which goes first.
  void StepBoth(bool otherFirst) {
    if (otherFirst) other.Tick();
    world.Tick();
    if (!otherFirst) other.Tick();
  }

  GameState otherState;
  World other;
};

TEST_F(TwoWorldsTest, InterleavedWorldsKeepTheirTimeTweensCamerasEventsAndGameState) {
  Load(SceneId::MainMenu);
  std::string error;
  ASSERT_TRUE(other.LoadSceneNow(BuildIndex(SceneId::MainMenu), &error)) << error;
  // Each main menu found its own camera.
  Camera* mine = Camera::main(world);
  Camera* theirs = Camera::main(other);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(&mine->gameObject().world(), &world);
  EXPECT_EQ(&theirs->gameObject().world(), &other);
  for (Camera* c : Camera::allCameras(other)) EXPECT_EQ(&c->gameObject().world(), &other);

  // The menus have read the saved balance (the settings store is the process's, shared).
  const int coins = GameCurrency::Of(world).Currency();
  ASSERT_EQ(GameCurrency::Of(other).Currency(), coins);
  GameManager::Of(world).CurrentLevel = 3;
  GameManager::Of(other).CurrentLevel = 7;
  GameCurrency::Of(world).SetCurrency(250);
  int heard = 0;
  other.System<PlayerHealthChanged>().Add(nullptr, [&](float) { ++heard; });
  world.System<PlayerHealthChanged>().Raise(0.5f);

  other.time().timeScale = 0.5f;
  const std::uint64_t framesBefore = world.time().frameCount;
  const std::uint64_t otherFramesBefore = other.time().frameCount;
  const float timeBefore = world.time().time;
  const float otherTimeBefore = other.time().time;
  GameObject& a = Spawn("Swell");
  GameObject& b = other.CreateObject("Swell");
  const Waiter& waitA = a.AddComponent<Waiter>();
  const Waiter& waitB = b.AddComponent<Waiter>();
  Tween::ScaleTo(a, Vector3::one() * 2, 1, Ease::Linear);
  const TweenHandle tweenB = Tween::ScaleTo(b, Vector3::one() * 2, 1, Ease::Linear);

  for (int i = 0; i < 60; ++i) StepBoth(i % 3 == 0);

  EXPECT_EQ(world.time().frameCount - framesBefore, 60u);
  EXPECT_EQ(other.time().frameCount - otherFramesBefore, 60u);
  EXPECT_NEAR(world.time().time - timeBefore, 1.0f, 1e-3f);
  EXPECT_NEAR(other.time().time - otherTimeBefore, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(world.time().timeScale, 1);
  EXPECT_TRUE(waitA.done);
  EXPECT_FALSE(waitB.done) << "half a second of the other world's time has passed";
  EXPECT_NEAR(a.transform().localScale().x, 2, 1e-3f);
  EXPECT_TRUE(tweenB.active());
  EXPECT_NEAR(b.transform().localScale().x, 1.5f, 0.05f);
  EXPECT_EQ(heard, 0) << "the other world heard this world's event";
  EXPECT_EQ(GameManager::Of(world).CurrentLevel, 3);
  EXPECT_EQ(GameManager::Of(other).CurrentLevel, 7);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), coins + 250);
  EXPECT_EQ(GameCurrency::Of(other).Currency(), coins);

  // The other world's time goes on from where it was once this one's scene is gone.
  world.UnloadScene();
  for (int i = 0; i < 70; ++i) other.Tick();
  EXPECT_TRUE(waitB.done);
  EXPECT_NEAR(b.transform().localScale().x, 2, 1e-3f);
  EXPECT_EQ(Camera::main(other), theirs);
}

}  // namespace
}  // namespace dt::test
