/*
 * Runs the gameplay scene frame by frame and checks a level from its start to its end: briefing,
 * clock and pause, rewards and unlocking, scene changes, death and revive. Tests begin with
 * StartLevel, which loads the scene and picks up the LevelManager that came with it; they then set
 * the state shared through GameManager, Preferences and GameCurrency and step the world until the
 * effect shows. Outcomes are read back from that state, from panels and texts found by name, and
 * from the event log. Where a delay matters, a test steps to just before the moment and then just
 * past it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "level/LevelManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Application.h"
#include "platform/kits/Respawner.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "player/playercontroller.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class LevelManagerTest : public GameFixture {
 protected:
  // Starts level `n` in the gameplay scene and runs its start-up; with `go`, the briefing's
  // Go is pressed and the level plays.
  LevelManager& StartLevel(int n, bool go = true) {
    // The level has to be chosen before the load, because the scene's manager takes it over when
    // it is created.
    GameManager::Of(world).CurrentLevel = n;
    Load(SceneId::Gameplay);
    Step();
    lm = LevelManager::Instance.get();
    EXPECT_NE(lm, nullptr);
    // Level 1 has no briefing and so no Go to press. Other levels stand at time scale 0 until it
    // is pressed, and a test that passes go as false has to press it before it can expect the
    // clock to move.
    if (go && n != 1) {
      EXPECT_TRUE(PressGo());
    }
    return *lm;
  }
  std::string TextOf(const char* name) {
    GameObject* go = Any(name);
    return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text : "<none>";
  }
  // `percent` of the bar's range, as the player's health fills it.
  void SetHealthBar(float percent) {
    Slider& bar = *lm->helth;
    // Works in the bar's own range, which depends on the player's hit points: on a bar from 0 to
    // 1000, 80 percent sets 800.
    bar.SetValue(bar.minValue + percent / 100 * (bar.maxValue - bar.minValue));
  }

  // Steps until the background load `op` is done. The limit is wall-clock time, so a slow
  // worker on a busy machine makes the wait longer but never fails it; no frame sleeps, as
  // the fixed clock's load is built at a set frame that waits for the worker.
  bool StepUntilLoaded(const AsyncOperation& op) {
    // A steady clock, so a change of the system time can neither cut the wait short nor stretch
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!op.isDone() && std::chrono::steady_clock::now() < deadline) Step();
    // Asked once more because the loop also ends at the deadline; false means that the time ran
    // out.
    return op.isDone();
  }

  // Set by StartLevel and not renewed when the game itself changes scene. After NextLevel or
  // RetryLevel has loaded, the running manager has to be taken from LevelManager::Instance.
  LevelManager* lm = nullptr;
};

// Placing the player and removing the loading screen must not depend on scaled time, which the
// briefing holds at 0. The player is in place by 0.35 s with the screen still up, and the screen
// is gone by 0.65 s.
TEST_F(LevelManagerTest, StartActivatesTheLevelPlacesThePlayerAndShowsTheBriefing) {
  GameManager::Of(world).isGameStart = true;  // left over from the run before a retry
  LevelManager& m = StartLevel(3, false);
  GameManager& gm = GameManager::Of(world);
  EXPECT_FALSE(gm.isGameStart);
  EXPECT_EQ(m.Current, 3);
  EXPECT_EQ(gm.Objectives, 4);
  EXPECT_TRUE(gm.playAgain);
  EXPECT_EQ(gm.storyNo, -1);
  EXPECT_TRUE(Active("Level3"));
  EXPECT_FALSE(Active("Level2"));
  EXPECT_TRUE(Active("briefing3"));
  EXPECT_TRUE(world.System<AudioSystem>().pause);
  EXPECT_EQ(world.time().timeScale, 0) << "the briefing holds the game";
  EXPECT_EQ(TextOf("instructionText"), "Hit the bank.");
  EXPECT_TRUE(Active("loadingScreen"));
  // Placed and shown behind the briefing all the same.
  StepSeconds(0.35);
  Vector3 spawn = Any("SpawnPoint3")->transform().position();
  EXPECT_EQ(m.Player_Main->transform().position(), spawn);
  EXPECT_TRUE(Active("loadingScreen"));
  StepSeconds(0.3);
  EXPECT_FALSE(Active("loadingScreen"));
  EXPECT_EQ(events.front(), "Game_Started_3");
  const float clock = m.LevelTime;
  StepSeconds(5);
  EXPECT_EQ(m.LevelTime, clock) << "the clock stands while the briefing is up";
  ASSERT_TRUE(PressGo());
  EXPECT_FALSE(Active("briefing3"));
  EXPECT_FALSE(world.System<AudioSystem>().pause);
  EXPECT_EQ(world.time().timeScale, 1);
  StepSeconds(1);
  EXPECT_NEAR(m.LevelTime, 1, 0.05);
}

TEST_F(LevelManagerTest, LevelOneShowsTheObjectiveButNoBriefing) {
  StartLevel(1);
  EXPECT_TRUE(Active("instructionPanel"));
  EXPECT_FALSE(Active("briefing1"));
}

TEST_F(LevelManagerTest, ClockCountsUpFromLevelTimeAndStandsStillWhilePaused) {
  LevelManager& m = StartLevel(2);
  // Levels counts from zero, so the record of level 2 is Levels[1]. The level is already active,
  // so ActivateLevel has to run again to take the new start time.
  m.Levels[1].Level_Time = 30;
  m.ActivateLevel();
  Step();
  EXPECT_EQ(TextOf("timer"), "00:30");
  // The display drops the fraction: 125.7 s is 2 minutes and 5.7 seconds, shown as 02:05 and not
  // rounded up to 02:06.
  m.LevelTime = 125.7f;
  Step();
  EXPECT_EQ(TextOf("timer"), "02:05");
  m.PauseGame();
  float t = m.LevelTime;
  StepSeconds(2);
  EXPECT_EQ(m.LevelTime, t);
  EXPECT_TRUE(world.System<AudioSystem>().pause);
  m.ResumeGame();
  StepSeconds(1);
  EXPECT_NEAR(m.LevelTime, t + 1, 0.05);
  // Entry 0 is the level's start event. The direct calls add entries 1 and 2, and the two button
  // clicks further down add 3 and 4, so the fixed indexes also show that no extra event came
  // between.
  EXPECT_EQ(events[1], "Game_Paused_2");
  EXPECT_EQ(events[2], "Game_Resume_2");

  // The HUD's buttons do the same and show and hide the pause panel.
  ASSERT_TRUE(UI::Click(world, "pauseButton"));
  EXPECT_EQ(world.time().timeScale, 0);
  EXPECT_TRUE(Active("pausePanel"));
  ASSERT_TRUE(UI::Click(world, "resumeButton"));
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_FALSE(Active("pausePanel"));
  EXPECT_EQ(events[4], "Game_Resume_2");
}

// Away from the window, a running level waits behind its pause panel, which stays up on
// coming back; a level already held (the briefing) is left as it is.
TEST_F(LevelManagerTest, LosingTheWindowsFocusPausesARunningLevelBehindItsPanel) {
  // Focus belongs to the whole application, not to this test's world. The destructor gives it back
  // even when an ASSERT leaves the test early; otherwise later tests would run unfocused.
  struct Restore {
    ~Restore() { Application::SetFocused(true); }
  } restore;
  StartLevel(2, false);
  ASSERT_TRUE(lm->BriefingShown());
  Application::SetFocused(false);
  Step();
  EXPECT_FALSE(Active("pausePanel")) << "the briefing holds the level already";
  Application::SetFocused(true);
  Step();
  ASSERT_TRUE(PressGo());
  StepSeconds(0.5);
  // The level has to be running at this point, or the pause panel check below would not differ
  // from the briefing case above.
  ASSERT_EQ(world.time().timeScale, 1);

  Application::SetFocused(false);
  Step();
  EXPECT_TRUE(Active("pausePanel"));
  EXPECT_EQ(world.time().timeScale, 0);
  Application::SetFocused(true);
  StepSeconds(1);
  EXPECT_TRUE(Active("pausePanel")) << "the player resumes, not the focus";
  EXPECT_EQ(world.time().timeScale, 0);
  ASSERT_TRUE(UI::Click(world, "resumeButton"));
  EXPECT_EQ(world.time().timeScale, 1);
}

TEST_F(LevelManagerTest, RewardTableBoundaries) {
  LevelManager& m = StartLevel(4);
  struct Case {
    float t, h;
    float timeBucks, healthBucks;
  };
  // The upper limit of each band belongs to the band. Time pays 3000 up to 60 s, 1500 up to 180,
  // 1000 up to 300 and 500 beyond; health pays 500 up to 25 percent, 1000 up to 50, 1500 up to 75
  // and 3000 above. The pairs sit on a limit and just past it, so 60 pays 3000 and 60.1 pays 1500.
  const Case cases[] = {{59.9f, 80, 3000, 3000},     {60, 25, 3000, 500},
                        {60.1f, 25.1f, 1500, 1000},  {180, 50, 1500, 1000},
                        {180.1f, 50.1f, 1000, 1500}, {300, 75, 1000, 1500},
                        {300.1f, 75.1f, 500, 3000},  {400, 20, 500, 500}};
  for (const Case& c : cases) {
    m.LevelTime = c.t;
    SetHealthBar(c.h);
    m.BucksCheck();
    EXPECT_EQ(m.TimeBucks, c.timeBucks) << c.t;
    EXPECT_EQ(m.HealthBucks, c.healthBucks) << c.h;
    // Ends the sequences still running on the manager, so that none of them reaches into the next
    // case.
    m.StopAllSequences();
  }
}

// The bonus follows the player's own health as his hits take it: his bar runs up to his hit
// points at the start, and the thresholds read its share.
TEST_F(LevelManagerTest, TheHealthBonusFollowsThePlayersHealthAsHitsTakeIt) {
  LevelManager& m = StartLevel(4);
  auto* player = lm->Player_Main->GetComponent<playercontroller>();
  ASSERT_NE(player, nullptr);
  // Read before the first hit, since hitpoints falls with each one and the shares below refer to
  // full health.
  const float full = player->hitpoints;
  struct Case {
    float left;  // share of his health left
    float bonus;
  };
  float taken = 0;
  for (const Case c : {Case{0.9f, 3000}, Case{0.6f, 1500}, Case{0.45f, 1000}, Case{0.2f, 500}}) {
    // Damage adds up, so each hit is only the part still lacking. With 1000 hit points the four
    // hits are 100, 300, 150 and 250, which leave 900, 600, 450 and 200.
    const float hit = full * (1 - c.left) - taken;
    player->Damage(hit);
    taken += hit;
    // The bar takes up the new health during a frame, and BucksCheck reads the bar; without this
    // step it would pay for the health before the hit.
    Step();
    m.BucksCheck();
    EXPECT_EQ(m.HealthBucks, c.bonus) << c.left * 100 << " % left";
    m.StopAllSequences();
  }
}

TEST_F(LevelManagerTest, CompletionPaysCountsUpUnlocksAndFreezes) {
  LevelManager& m = StartLevel(2);
  // A win unlocks the next level only when the level played is the highest one unlocked, so level
  // 2 has to be that one for 3 to open.
  Preferences::Of(world).SetLevelUnlock(2);
  GameManager& gm = GameManager::Of(world);
  gm.headShootBonus = 2;
  m.LevelTime = 50;
  SetHealthBar(80);
  gm.Objectives = 0;
  m.LevelCheck();
  EXPECT_EQ(*gm.GameStatus, "Win");
  EXPECT_TRUE(Active("LevelCompleteSFX"));
  StepSeconds(2.1);
  EXPECT_TRUE(Active("levelComplete"));
  EXPECT_EQ(Preferences::Of(world).LevelUnlock(), 3);
  // 50 s pays 3000, 80 percent health pays 3000 and two head shots pay 500 each, 7000 in all.
  EXPECT_EQ(Preferences::Of(world).TotalBucks(), 7000.0f);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 7000);
  EXPECT_EQ(TextOf("coins"), "$ 7000");
  // The time line counts up in its nine steps after 0.9 s.
  std::vector<std::string> shown;
  // Only changes of the text are kept, so the list does not depend on how many frames a value
  // stays up. The loop ends at the freeze; the 200 frames bound it in case the freeze never comes.
  for (int i = 0; i < 200 && world.time().timeScale > 0; ++i) {
    Step();
    std::string s = TextOf("timeBonus");
    if (shown.empty() || shown.back() != s) shown.push_back(s);
  }
  // After the initial 0, the values equal 3000 divided by 100, 75, 50, 25, 10, 5, 3, 2 and 1.
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "30", "40", "60", "120", "300", "600", "1000",
                                             "1500", "3000"}));
  EXPECT_EQ(TextOf("headShootBonus"), "1000");
  EXPECT_EQ(world.time().timeScale,
            0.0f);  // frozen behind the panel once the head-shot line is done
  EXPECT_EQ(std::count(events.begin(), events.end(), "Game_Completed_2"), 1);
}

TEST_F(LevelManagerTest, CountUpOfFifteenHundredShowsItsSteps) {
  LevelManager& m = StartLevel(4);
  // Runs the count-up by itself, without a win, so that no other reward line or panel takes part.
  m.StartSequence(m.CoinsAdjustwait(m.TimeBonus, 1500, 1));
  std::vector<std::string> shown;
  for (int i = 0; i < 120; ++i) {
    Step();
    std::string s = TextOf("timeBonus");
    if (shown.empty() || shown.back() != s) shown.push_back(s);
  }
  // The same divisors as for 3000: 1500 / 100 is 15, 1500 / 75 is 20, and so on to 1500 / 2 = 750
  // and the full amount.
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "15", "20", "30", "60", "150", "300", "500",
                                             "750", "1500"}));
}

TEST_F(LevelManagerTest, NoHeadShotShowsZeroAfterOnePointFourSecondsAndFreezes) {
  LevelManager& m = StartLevel(4);
  m.StartSequence(m.CoinsAdjustwait(m.HeadShootBonus, 0, 2));
  StepSeconds(1.3);
  EXPECT_EQ(world.time().timeScale, 1.0f);
  // Brings the total to 1.45 s. With the check at 1.3 s this pins the 1.4 s delay from both sides.
  // The zero is written with a blank on each side, unlike the counted amounts.
  StepSeconds(0.15);
  EXPECT_EQ(TextOf("headShootBonus"), " 0 ");
  EXPECT_EQ(world.time().timeScale, 0.0f);
}

TEST_F(LevelManagerTest, UnlockingOnlyFromTheHighestLevelAndNotPastTheLast) {
  struct Case {
    int level, unlockBefore, unlockAfter;
  };
  // Winning the highest open level opens the next; replaying level 1 with 3 already open changes
  // nothing; level 10 is the last, so the value stays at 10.
  for (Case c : {Case{2, 2, 3}, Case{1, 3, 3}, Case{10, 10, 10}}) {
    LevelManager& m = StartLevel(c.level);
    Preferences::Of(world).SetLevelUnlock(c.unlockBefore);
    m.UpdateLevel();
    EXPECT_EQ(Preferences::Of(world).LevelUnlock(), c.unlockAfter) << c.level;
  }
}

TEST_F(LevelManagerTest, NextLevelGoesToLevelSelectionAfterThreeSixNineAndTen) {
  for (int level : {3, 6, 9, 10}) {
    LevelManager& m = StartLevel(level);
    m.NextLevel();
    ASSERT_TRUE(
        StepUntil([&] { return world.activeSceneIndex() == BuildIndex(SceneId::LevelSelect); }, 2))
        << level;
    // On the way to the selection the current level stays the one just finished, whereas the
    // direct way below moves on from 4 to 5.
    EXPECT_EQ(GameManager::Of(world).CurrentLevel, level);
  }
  LevelManager& m = StartLevel(4);
  Preferences::Of(world).SetLevel(4);
  // From here on m belongs to the scene being left. The wait below therefore asks Instance anew
  // each time, and checks it for null because there may be no manager during the change.
  m.NextLevel();
  EXPECT_TRUE(Active("loadingScreen"));
  // The new scene's manager takes the level at creation and activates it at its start.
  ASSERT_TRUE(
      StepUntil([&] { return LevelManager::Instance && LevelManager::Instance->Current == 5; }, 2));
  Step();
  EXPECT_EQ(world.activeSceneIndex(), BuildIndex(SceneId::Gameplay));
  EXPECT_EQ(Preferences::Of(world).Level(), 5);
  EXPECT_TRUE(Active("Level5"));
}

// Records, after each frame's per-frame steps, the load progress and what the bar shows.
class BarProbe : public Component {
 public:
  void LateUpdate() override {
    // Looked up every frame, as the manager can be gone during a scene change; its load operation
    // is also null until a load has begun.
    LevelManager* m = LevelManager::Instance.get();
    if (m && m->async && m->FillBar)
      seen.push_back({m->async->progress(), m->FillBar->fillAmount()});
  }
  // Static, so the samples outlive the probe, which sits on the old manager's object and goes with
  // it. They also outlive a test and have to be cleared before use.
  static inline std::vector<std::pair<float, float>> seen;
};

TEST_F(LevelManagerTest, LoadingBarShowsFullFromNinetyPercent) {
  LevelManager& m = StartLevel(4);
  BarProbe::seen.clear();
  m.gameObject().AddComponent<BarProbe>();
  m.RetryLevel();
  // The shared copy keeps the operation alive after the manager that started it has been replaced.
  const std::shared_ptr<AsyncOperation> load = m.async;
  ASSERT_TRUE(load);
  ASSERT_TRUE(StepUntilLoaded(*load));
  // Only the address of m is compared here; the object itself belonged to the old scene and must
  // not be accessed any more.
  EXPECT_NE(LevelManager::Instance.get(), &m);
  ASSERT_FALSE(BarProbe::seen.empty());
  // The file is read on a worker thread, so progress may rise between the manager's
  // Update and this probe: the bar shows what progress was then, never more, and full from
  // the frame after progress reached 0.9.
  for (std::size_t i = 0; i < BarProbe::seen.size(); ++i) {
    auto [progress, fill] = BarProbe::seen[i];
    // A bar that is not full has to lag or match the progress sampled after it: fill 0.5 at
    // progress 0.6 is fine, the reverse is not.
    if (fill != 1.0f) {
      EXPECT_LT(fill, 0.9f);
      EXPECT_LE(fill, progress);
    }
    // The last sample has no following frame to compare with and is left out.
    if (progress >= 0.9f && i + 1 < BarProbe::seen.size()) {
      EXPECT_EQ(BarProbe::seen[i + 1].second, 1.0f);
    }
  }
  // Without a sample at 0.9 or more, the check for the full bar in the loop would never have run.
  EXPECT_GE(BarProbe::seen.back().first, 0.9f);
  EXPECT_EQ(events.back(), "Game_Started_4");
  EXPECT_NE(std::find(events.begin(), events.end(), "Game_Restarted_4"), events.end());
}

TEST_F(LevelManagerTest, ReviveSpendsOnePotionThenNothing) {
  LevelManager& m = StartLevel(5);
  Preferences::Of(world).SetRevivePotion(1);
  GameManager::Of(world).GameStatus = "Loose";
  m.retriveup();
  EXPECT_EQ(Preferences::Of(world).RevivePotion(), 0);
  EXPECT_EQ(*GameManager::Of(world).GameStatus, "asc");
  EXPECT_EQ(TextOf("totalRevive"), "0");
  EXPECT_EQ(m.Player_Main->GetComponent<Respawner>()->respawns, 1);
  // Back to the lost state, so that a revive without a potion would show as a change to "asc".
  GameManager::Of(world).GameStatus = "Loose";
  m.retriveup();
  EXPECT_EQ(Preferences::Of(world).RevivePotion(), 0);
  EXPECT_EQ(*GameManager::Of(world).GameStatus, "Loose");
  // After a revive the level can still be completed.
  GameManager::Of(world).GameStatus = "asc";
  GameManager::Of(world).Objectives = 0;
  GameManager::Of(world).LevelCheck(world);
  EXPECT_EQ(*GameManager::Of(world).GameStatus, "Win");
}

TEST_F(LevelManagerTest, LastLevelCountsUpItsRewardsOnTheFinalPanel) {
  LevelManager& m = StartLevel(10);
  GameManager& gm = GameManager::Of(world);
  gm.headShootBonus = 1;
  // 100 s falls in the band from 60 to 180 s, which pays 1500; the full bar pays 3000 and the
  // single head shot 500.
  m.LevelTime = 100;
  SetHealthBar(100);
  gm.Objectives = 0;
  m.LevelCheck();
  ASSERT_TRUE(StepUntil([this] { return world.time().timeScale == 0; }, 6));
  EXPECT_TRUE(Active("finalComplete"));
  EXPECT_FALSE(Active("levelComplete"));
  EXPECT_EQ(TextOf("finalHealthBonus"), "3000");
  EXPECT_EQ(TextOf("finalTimeBonus"), "1500");
  EXPECT_EQ(TextOf("finalHeadShootBonus"), "500");
}

TEST_F(LevelManagerTest, AWonLevelIsPaidOnceHoweverOftenItIsChecked) {
  LevelManager& m = StartLevel(8);
  const int before = GameCurrency::Of(world).Currency();
  GameManager::Of(world).Objectives = 0;
  m.LevelCheck();
  Step();
  m.LevelCheck();
  ASSERT_TRUE(StepUntil([this] { return world.time().timeScale == 0; }, 8));
  // Runs on past the freeze, so that a second payment arriving late would still be counted.
  StepSeconds(3);
  const int paid = GameCurrency::Of(world).Currency() - before;
  EXPECT_GT(paid, 0);
  // The saved total and the growth of the balance have to agree, which also catches a payment
  // booked twice in only one of them.
  EXPECT_EQ(static_cast<int>(Preferences::Of(world).TotalBucks()), paid);
}

// The whole road of a revive: death, the offer, the revive, and the level plays on.
class ReviveTest : public LevelManagerTest {
 protected:
  // Kills the player by real damage once he has been placed. A failed ASSERT in here leaves only
  // this helper, not the test that called it.
  void Die() {
    StepSeconds(0.7);
    player = Any("playerController");
    ASSERT_NE(player, nullptr);
    player->GetComponent<playercontroller>()->Damage(5000);
    Step();
    EXPECT_EQ(GameManager::Of(world).GameStatus, "Loose");
  }
  // Becomes false when the object is destroyed, which is how the tests tell a player kept for a
  // revive from one removed; a plain pointer would dangle.
  Ref<GameObject> player;
};

TEST_F(ReviveTest, APlayerWithAPotionIsOfferedTheReviveAndPlaysOn) {
  Preferences::Of(world).SetRevivePotion(2);
  LevelManager& m = StartLevel(5);
  Die();
  ASSERT_TRUE(player) << "a player who can be revived is kept";
  EXPECT_FALSE(player->activeSelf());
  EXPECT_NE(world.Find("DeadPlayer"), nullptr);
  // The offer is due 5 s after the death, so it must be missing at 4.9 s and present at 5.1 s.
  StepSeconds(4.9);
  EXPECT_FALSE(Active("retrive"));
  StepSeconds(0.2);
  EXPECT_TRUE(Active("retrive"));
  EXPECT_EQ(TextOf("totalRevive"), "2");
  EXPECT_FALSE(Active("levelFailed"));
  EXPECT_EQ(world.time().timeScale, 0.0f);

  ASSERT_TRUE(UI::Click(world, "reviveButton"));
  EXPECT_FALSE(Active("retrive"));
  EXPECT_EQ(Preferences::Of(world).RevivePotion(), 1);
  EXPECT_EQ(*GameManager::Of(world).GameStatus, "asc");
  EXPECT_EQ(world.time().timeScale, 1.0f);
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->activeInHierarchy());
  auto* pc = player->GetComponent<playercontroller>();
  EXPECT_EQ(pc->hitpoints, pc->maxhitpoints);
  Step();
  EXPECT_EQ(world.Find("DeadPlayer"), nullptr) << "the dead body goes with the revive";
  // Play on: no failure panel follows, the clock runs, the level can still be won.
  const float t = m.LevelTime;
  // Longer than the 5 s from death to the failure panel, so a failure sequence left over from the
  // death would show itself here.
  StepSeconds(6);
  EXPECT_FALSE(Active("levelFailed"));
  EXPECT_GT(m.LevelTime, t + 5);
  EXPECT_GT(pc->hitpoints, 0);
  GameManager::Of(world).Objectives = 0;
  m.LevelCheck();
  EXPECT_EQ(*GameManager::Of(world).GameStatus, "Win");
}

TEST_F(ReviveTest, DecliningTheOfferOrHavingNoPotionFailsTheLevel) {
  // With one potion the offer appears and is declined; with none the player object is removed and
  // the level fails without an offer. Both have to end in the same panel, with the potion count
  // untouched.
  for (int potions : {1, 0}) {
    Preferences::Of(world).SetRevivePotion(potions);
    StartLevel(5);
    Die();
    EXPECT_EQ(static_cast<bool>(player), potions > 0);
    StepSeconds(5.1);
    EXPECT_EQ(Active("retrive"), potions > 0);
    if (potions > 0) {
      ASSERT_TRUE(UI::Click(world, "noReviveButton"));
    }
    EXPECT_TRUE(Active("levelFailed")) << potions;
    EXPECT_FALSE(Active("retrive"));
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_EQ(Preferences::Of(world).RevivePotion(), potions);
    // Lifts the freeze of the failed level before the next case starts.
    world.time().timeScale = 1;
  }
}

TEST_F(LevelManagerTest, DeathFailsTheLevelAfterFiveSecondsAndFreezes) {
  LevelManager& m = StartLevel(7);
  // Sets the outcome directly instead of killing the player, so the test covers only what follows
  // a loss.
  GameManager::Of(world).GameStatus = "Loose";
  GameManager::Of(world).LevelCheck(world);
  EXPECT_TRUE(Active("LevelFailedSFX"));
  StepSeconds(4.9);
  EXPECT_FALSE(Active("levelFailed"));
  StepSeconds(0.2);
  EXPECT_TRUE(Active("levelFailed"));
  EXPECT_EQ(world.time().timeScale, 0.0f);
  m.FailedInformation();
  EXPECT_TRUE(Active("hint7"));
  EXPECT_NE(std::find(events.begin(), events.end(), "Game_Failed_7"), events.end());
}

TEST_F(LevelManagerTest, ObjectivesLeftMeansTheLevelGoesOn) {
  LevelManager& m = StartLevel(6);
  GameManager::Of(world).Objectives = 1;
  m.LevelCheck();
  StepSeconds(3);
  // An empty status means that the level is neither won nor lost. The 3 s before it are longer
  // than the time a won level needs to show its panel.
  EXPECT_FALSE(GameManager::Of(world).GameStatus.has_value());
  EXPECT_FALSE(Active("levelComplete"));
}

TEST_F(LevelManagerTest, LevelWithoutRecordIsReportedNotACrash) {
  LevelManager& m = StartLevel(4);
  m.Current = 12;
  m.ActivateLevel();
  m.ShowInstruction();
  EXPECT_TRUE(log.ContainsError("level 12 has no record"));
  // Both calls above meet the missing record, yet it is reported only once.
  EXPECT_EQ(log.Count("has no record"), 1);
}

}  // namespace
}  // namespace dt::test
