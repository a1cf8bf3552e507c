#include <gtest/gtest.h>

#include "level/LevelManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIRect.h"
#include "player/playercontroller.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

// The gameplay scene's HUD in play: health bar, hit flash, coin count, back key.
class HudTest : public GameFixture {
 protected:
  LevelManager& StartLevel(int n) {
    GameManager::Of(world).CurrentLevel = n;
    Load(SceneId::Gameplay);
    Step();
    LevelManager* m = LevelManager::Instance.get();
    EXPECT_NE(m, nullptr);
    StepSeconds(0.7);  // the player is placed and the loading screen is gone
    m->HideInstruction();
    return *m;
  }
  playercontroller& Player() {
    auto* pc = Any("playerController")->GetComponent<playercontroller>();
    EXPECT_NE(pc, nullptr);
    return *pc;
  }
  float FillRight() { return Any("healthFill")->GetComponent<UIRect>()->anchorMax.x; }
  // -1 when the HUD has no flash.
  float FlashAlpha() {
    GameObject* go = Any("HitFlash");
    const CanvasGroup* g = go ? go->GetComponent<CanvasGroup>() : nullptr;
    return g ? g->alpha() : -1.0f;
  }
  std::string Coins() { return Any("coins")->GetComponent<Text>()->text; }
  // Presses and releases the back key (Escape) through the scripted input.
  void BackKey() {
    ScriptEvent down;
    down.action = ScriptEvent::Action::KeyPress;
    down.key = KeyCode::Escape;
    ScriptEvent up = down;
    up.action = ScriptEvent::Action::KeyRelease;
    up.frame = 1;
    world.System<InputSystem>().script().Queue(down);
    world.System<InputSystem>().script().Queue(up);
    Step(2);
  }
};

TEST_F(HudTest, HealthBarFollowsHealthAndEveryLossFlashesTheEdges) {
  StartLevel(5);
  playercontroller& pc = Player();
  EXPECT_FLOAT_EQ(FillRight(), 1.0f);
  EXPECT_EQ(FlashAlpha(), 0.0f);
  struct Case {
    float damage, fill;
  };
  // Hits down to a sliver: the bar shrinks with each, and each one flashes.
  for (Case c : {Case{250, 0.75f}, Case{500, 0.25f}, Case{240, 0.01f}}) {
    pc.Damage(c.damage);
    Step();
    EXPECT_NEAR(FillRight(), c.fill, 1e-4f) << c.damage;
    EXPECT_GT(FlashAlpha(), 0.5f) << c.damage;
    StepSeconds(0.5);
    EXPECT_EQ(FlashAlpha(), 0.0f) << "the flash is short";
  }
  // A health pickup fills the bar again without a warning.
  pc.AddHealth(490);
  Step();
  EXPECT_NEAR(FillRight(), 0.5f, 1e-4f);
  EXPECT_EQ(FlashAlpha(), 0.0f);
}

TEST_F(HudTest, CoinCountShowsTheBalanceAfterEveryChangeAndAWin) {
  GameCurrency::Of(world).SetCurrency(6000);
  LevelManager& m = StartLevel(4);
  EXPECT_EQ(Coins(), "$ 6000");
  GameCurrency::Of(world).SetCurrency(-5000);  // a purchase in the shop
  EXPECT_EQ(Coins(), "$ 1000");
  GameCurrency::Of(world).SetCurrency(250);
  EXPECT_EQ(Coins(), "$ 1250");
  m.BucksCheck();  // the win's rewards
  const int coins = GameCurrency::Of(world).Currency();
  EXPECT_GT(coins, 1250);
  EXPECT_EQ(Coins(), "$ " + std::to_string(coins));
}

TEST_F(HudTest, BackKeyPausesAsThePauseButtonDoesAndResumesInThePausePanel) {
  LevelManager& m = StartLevel(4);
  BackKey();
  EXPECT_EQ(world.time().timeScale, 0.0f);
  EXPECT_TRUE(Active("pausePanel"));
  const float t = m.LevelTime;
  StepSeconds(1);
  EXPECT_EQ(m.LevelTime, t) << "the clock stands while paused";
  BackKey();
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_FALSE(Active("pausePanel"));
  EXPECT_EQ(std::count(events.begin(), events.end(), "Game_Paused_4"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Game_Resume_4"), 1);

  // Behind an end panel the level is over: the key pauses nothing.
  GameManager::Of(world).GameStatus = "Loose";
  m.LevelCheck();
  StepSeconds(5.1);
  ASSERT_TRUE(Active("levelFailed"));
  BackKey();
  EXPECT_FALSE(Active("pausePanel"));
}

}  // namespace
}  // namespace dt::test
