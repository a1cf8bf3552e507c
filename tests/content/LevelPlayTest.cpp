// Levels played end to end from the committed scene data by the level pilot (the one the
// bench and the demo play with), through the virtual joystick only, from a fresh data
// directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/EnemyBehaviour.h"
#include "app/pilot/LevelPilot.h"
#include "content/ContentFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "player/RPG.h"
#include "player/weaponselector.h"
#include "state/GameCurrency.h"
#include "vehicles/BikeExit.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

// Longest a level may take the pilot, in level-clock seconds: inside the time bonus's
// 1500-coin band, as a player who knows the level would.
constexpr float kTimeBudget = 180;

class LevelPlayTest : public ContentFixture {
 protected:
  // `fight`: the level has gunmen to shoot (level 6's guards are only to be slipped past).
  // `go`: the briefing's Go is pressed at once (else the pilot presses it).
  void Start(int level, bool fight = true, bool go = true) {
    fights = fight;
    LoadGameplay(level, go);
    coinsBefore = GameCurrency::Of(world).Currency();
    pilot = std::make_unique<LevelPilot>(world);
    pilot->Begin(level);
    ForEachUnder(lm->Levels[level - 1].Level_Object.get(), [&](GameObject& go) {
      if (go.GetComponent<EnemyBehaviour>()) enemies.emplace_back(&go);
    });
    ASSERT_EQ(enemies.empty(), !fight);
  }
  int Living() const {
    int n = 0;
    // A body may be gone already (the squad's are removed a few seconds after death).
    for (const Ref<GameObject>& e : enemies)
      if (e && !e->GetComponent<EnemyBehaviour>()->isDead) ++n;
    return n;
  }
  bool Over() const { return GameManager::Of(world).GameStatus.has_value(); }
  std::string TextOf(std::string_view name) const {
    const GameObject* go = Any(name);
    const Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // Lets the pilot play until the level ends or `seconds` pass; then lets go.
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !Over(); ++i) {
      pilot->Drive();
      Step();
      if (trace && world.time().frameCount % 30 == 0) Trace();
    }
    pilot->Release();
  }
  Vector3 Where(const char* name) {
    GameObject* go = world.Find(name);  // the active level's
    EXPECT_NE(go, nullptr) << name;
    return go ? go->transform().position() : Vector3{};
  }
  // The pilot plays the level as the bench and the demo do: it must win inside the time
  // budget, and the reward must be paid and stored. `paidOnTheWay`: coins the level itself
  // pays before its end (Marco's welcome in level 1).
  void Win(const char* finalPanel, int paidOnTheWay = 0) {
    Play(kTimeBudget + 20);
    ASSERT_EQ(GameManager::Of(world).GameStatus.value_or("playing"), "Win")
        << "enemies left " << Living() << ", objectives left " << GameManager::Of(world).Objectives
        << ", health bar " << lm->helth->value();
    EXPECT_EQ(Living(), 0);
    EXPECT_LE(lm->LevelTime, kTimeBudget);
    if (fights) {
      EXPECT_GT(pilot->firingFrames(), 0);
    }
    EXPECT_TRUE(StepUntil([&] { return Active(finalPanel); }, 10)) << finalPanel;
    StepSeconds(3);  // the count-up
    EXPECT_GT(GameCurrency::Of(world).Currency(), coinsBefore);
    EXPECT_EQ(static_cast<int>(Preferences::Of(world).TotalBucks()),
              GameCurrency::Of(world).Currency() - coinsBefore - paidOnTheWay);
  }

  // Walks to `place` without firing a shot and stands there: the level's guns must end it,
  // and the failure panel follows.
  void StandStillAndDieAt(const Vector3& place) {
    pilot->StandAt(place);
    Play(150);
    EXPECT_EQ(pilot->firingFrames(), 0);
    ASSERT_EQ(GameManager::Of(world).GameStatus.value_or("playing"), "Loose");
    EXPECT_FALSE(Active("levelFailed"));
    EXPECT_TRUE(StepUntil([&] { return Active("levelFailed"); }, 6));
  }

  // DT_TRACE_AUTOPILOT=1 prints the run twice a second, for tuning the levels.
  void Trace() {
    if (!lm->Player_Main) return;  // dead and gone
    const Vector3 p = lm->Player_Main->transform().position();
    const Vector3 n = pilot->nextPoint();
    std::printf(
        "t=%6.1f clock=%6.1f pos=(%6.1f %5.1f %6.1f) next=(%6.1f %6.1f) target=%s health=%4.0f "
        "living=%d objectives=%d firing=%d\n",
        world.time().timeSinceLevelLoad, lm->LevelTime, p.x, p.y, p.z, n.x, n.z,
        pilot->target() ? pilot->target()->name().c_str() : "-", lm->helth->value(), Living(),
        GameManager::Of(world).Objectives, pilot->firingFrames());
  }

  bool trace = std::getenv("DT_TRACE_AUTOPILOT") != nullptr;
  std::unique_ptr<LevelPilot> pilot;
  std::vector<Ref<GameObject>> enemies;
  int coinsBefore = 0;
  bool fights = true;
};

TEST_F(LevelPlayTest, PilotWinsLevel2DrivingToTheDocksThenFightingForTheBag) {
  // As the bench does: the pilot starts before the first frame, when the level's objects
  // (and its car) are not out yet.
  GameManager::Of(world).CurrentLevel = 2;
  Load(SceneId::Gameplay);
  coinsBefore = GameCurrency::Of(world).Currency();
  pilot = std::make_unique<LevelPilot>(world);
  pilot->Begin(2);
  pilot->Drive();
  Step();
  lm = LevelManager::Instance.get();
  ASSERT_NE(lm, nullptr);
  ForEachUnder(lm->Levels[1].Level_Object.get(), [&](GameObject& go) {
    if (go.GetComponent<EnemyBehaviour>()) enemies.push_back(&go);
  });
  ASSERT_EQ(enemies.size(), 3u);
  const VehicleStand* stand = world.FindObjectOfType<VehicleStand>();
  ASSERT_NE(stand, nullptr);
  GameObject* car = stand->vehicles[0].get();  // vehicle 1, the default choice
  ASSERT_NE(car, nullptr);
  Win("levelComplete");
  // The car stays frozen in the docks' finish point; the player got out and fought on foot.
  EXPECT_TRUE(car->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_LT(Vector3::Distance(car->transform().position(), Where("FinishPoint")), 6);
  EXPECT_TRUE(car->CompareTag("Vehicle"));
  EXPECT_TRUE(lm->Player_Main->activeInHierarchy());
}

// The failure hint's advice: the level won with rockets alone. The launcher is handed over
// as a purchase in the shop does; every kill is the blast of a rocket fired through Fire1.
TEST_F(LevelPlayTest, PilotWinsLevel10WithTheRocketLauncher) {
  constexpr int kLauncher = 5;
  Start(10);
  weaponselector* ws = lm->Player_Main->GetComponent<weaponselector>();
  ASSERT_NE(ws, nullptr);
  StepSeconds(1);
  ws->NextWeapons(kLauncher);
  StepSeconds(1.5);
  ASSERT_EQ(ws->currentweapon, kLauncher);
  const RPG* launcher = ws->Weapons[kLauncher]->GetComponent<RPG>();
  ASSERT_NE(launcher, nullptr);
  // No bullet may do the work: the other firearms stay put away.
  const int reserveBefore = launcher->ammo + launcher->currentammo;
  Win("finalComplete");
  EXPECT_EQ(ws->currentweapon, kLauncher);
  EXPECT_LT(launcher->ammo + launcher->currentammo, reserveBefore);
}

// From a new install: the opening cutscene is watched, the dialogs read, the tutorial's five
// steps done and the two gunmen shot.
TEST_F(LevelPlayTest, PilotWinsLevel1AfterTheCutsceneAndTheTutorial) {
  Start(1);
  Win("levelComplete", VehicleEnter::kFriendReward);
  EXPECT_EQ(world.Find("OpeningCutscene"), nullptr) << "the cutscene removed itself";
  EXPECT_EQ(SettingsStore::Instance().GetInt(VehicleEnter::kFriendKey, 0),
            VehicleEnter::kFriendDone)
      << "Marco was met on the way";
}

// The time reward is for the play, from the briefing's Go (after the cutscene and its
// dialog) to the moment of the win: the pilot's quick level 1 earns the top tier, which the
// minute of cutscene, dialog and briefing put out of reach when the clock counted them.
TEST_F(LevelPlayTest, Level1sTimeRewardIsForThePlayFromGoToTheWin) {
  Start(1);
  long frame = 0, goFrame = -1, winFrame = -1;
  bool briefed = false;
  float clockAtWin = -1;
  for (; frame < static_cast<long>((kTimeBudget + 80) / kFrame) && !Over(); ++frame) {
    pilot->Drive();
    Step();
    briefed = briefed || Active("briefing1");
    if (briefed && goFrame < 0 && !Active("briefing1")) goFrame = frame;
  }
  pilot->Release();
  ASSERT_EQ(GameManager::Of(world).GameStatus.value_or("playing"), "Win");
  winFrame = frame;
  clockAtWin = lm->LevelTime;
  ASSERT_GE(goFrame, 0) << "the briefing came and went";
  // The game stands while the tutorial's dialog holds it: the clock is the play's time.
  const float sinceGo = static_cast<float>(winFrame - goFrame) * kFrame;
  EXPECT_LE(clockAtWin, sinceGo + kFrame);
  EXPECT_GT(clockAtWin, 10) << "the play itself is timed";
  ASSERT_LE(clockAtWin, 60) << "quick enough for the top tier";
  EXPECT_GT(static_cast<float>(winFrame) * kFrame, 60)
      << "counted from the level's start, the same win was in the next tier";
  ASSERT_TRUE(StepUntil([&] { return Active("levelComplete"); }, 10));
  StepSeconds(3);
  EXPECT_EQ(lm->LevelTime, clockAtWin) << "the clock stops at the win";
  EXPECT_EQ(lm->TimeBucks, 3000);
  EXPECT_EQ(TextOf("timeBonus"), "3000");
}

// The briefing holds the game. Left up for over two minutes on level 10, whose gun posts
// shoot whoever stands in their zone, it lets nobody hurt the player and nothing move; Go
// pressed then, the level plays as ever and is won.
TEST_F(LevelPlayTest, Level10WaitsBehindItsBriefingAndPlaysWhenGoIsPressedLate) {
  Start(10, true, false);
  ASSERT_TRUE(Active("briefing10"));
  std::vector<Vector3> posts;
  for (const auto& go : world.objects())
    if (go->activeInHierarchy() && go->name().starts_with("TurretPost"))
      posts.push_back(go->transform().position());
  ASSERT_FALSE(posts.empty());
  const float health = lm->helth->value();
  std::vector<Vector3> gunmen;
  for (const Ref<GameObject>& e : enemies) gunmen.push_back(e->transform().position());
  StepSeconds(130);
  EXPECT_TRUE(Active("briefing10"));
  EXPECT_EQ(world.time().timeScale, 0);
  EXPECT_TRUE(world.System<AudioSystem>().pause) << "the game's sound waits with it";
  EXPECT_EQ(lm->helth->value(), health) << "nothing hurt the player";
  EXPECT_FALSE(Over());
  EXPECT_LT(lm->LevelTime, 0.1f);
  for (std::size_t i = 0; i < enemies.size(); ++i)
    EXPECT_EQ(enemies[i]->transform().position(), gunmen[i]) << enemies[i]->name();
  // The pilot presses Go as a late player does, and plays.
  Win("finalComplete");
}

// The drive to the bank's finish point, two guards, then the cash machine the second kill
// reveals.
TEST_F(LevelPlayTest, PilotWinsLevel3DrivingToTheBankThenAtTheCashMachine) {
  Start(3);
  const VehicleStand* stand = world.FindObjectOfType<VehicleStand>();
  ASSERT_NE(stand, nullptr) << "the chosen car waits at the start";
  GameObject* car = stand->vehicles[0].get();
  ASSERT_NE(car, nullptr);
  Win("levelComplete");
  EXPECT_TRUE(car->GetComponent<Rigidbody>()->isKinematic) << "the car stays at the bank";
  EXPECT_LT(Vector3::Distance(car->transform().position(), Where("FinishPoint")), 8);
}

// The gun posts on the street to the hall fire on their own, long before the gunmen start.
TEST_F(LevelPlayTest, GunPostsShootAPlayerWhoWaitsInTheirZoneInLevel10) {
  Start(10);
  pilot->StandAt(Where("TurretPost2") + Vector3{-6, 0, 0});
  const float before = lm->helth->value();
  Play(10);
  EXPECT_FALSE(GameManager::Of(world).isGameStart);
  EXPECT_LT(lm->helth->value(), before);
}

// Level 7: the bike from the start, down the ring road past the turret posts into the
// finish point, on the bike all the way.
TEST_F(LevelPlayTest, PilotWinsLevel7RidingTheBikePastTheTurrets) {
  Start(7, false);
  const BikeExit* bike = world.FindObjectOfType<BikeExit>();
  ASSERT_NE(bike, nullptr);
  Win("levelComplete");
  EXPECT_TRUE(bike->opened) << "still in the saddle at the finish";
  EXPECT_LT(Vector3::Distance(bike->transform().position(), Where("FinishPoint")), 8);
}

// Coming from the gun shop the van is met from another side, and two of the gunmen may
// stand behind it: the pilot walks round the van to them.
TEST_F(LevelPlayTest, PilotWinsLevel8ComingFromTheGunShop) {
  GameCurrency::Of(world).SetCurrency(12000);
  Start(8);
  Play(kTimeBudget + 20);
  ASSERT_EQ(GameManager::Of(world).GameStatus.value_or("playing"), "Win")
      << "enemies left " << Living() << ", objectives left " << GameManager::Of(world).Objectives;
}

TEST_F(LevelPlayTest, APlayerWhoWaitsAtTheStartCannotWinLevel8) {
  Start(8);
  pilot->StandAt(Where("SpawnPoint8"));
  Play(90);
  EXPECT_NE(GameManager::Of(world).GameStatus.value_or("playing"), "Win");
  EXPECT_EQ(pilot->firingFrames(), 0);
}

// The levels the pilot wins as the bench plays them: started, Go pressed, played to the win.
struct PlainWin {
  const char* name;
  int level;
  bool fight;
  const char* finalPanel;
  std::size_t gunmen;  // 0: not counted
  bool bagCarried;     // the level hands the player a bag that shows as carried at the end
};

const PlainWin kPlainWins[] = {
    // The gangsters' zone, its dialog and cutscene, four moving gangsters, then the bag.
    {"Level4WithTheGangstersBag", 4, true, "levelComplete", 0, false},
    {"Level5WithThePistol", 5, true, "levelComplete", 0, false},
    // Past the warehouse guards to the boss: his story, the bag handed over, then the drop
    // point.
    {"Level6AtTheDropPoint", 6, false, "levelComplete", 0, true},
    // Up to the van, the five gunmen of the ambush, then a traffic car taken over at the
    // take-over place and the prepared car parked in the parking zone.
    {"Level8AfterTheAmbushByParkingATakenOverCar", 8, true, "levelComplete", 5, false},
    {"Level9AgainstTheSquadWithThePistol", 9, true, "levelComplete", 0, false},
    {"Level10WithThePistol", 10, true, "finalComplete", 0, false},
};

class PilotWinTest : public LevelPlayTest, public ::testing::WithParamInterface<PlainWin> {};

TEST_P(PilotWinTest, WinsTheLevel) {
  const PlainWin& c = GetParam();
  Start(c.level, c.fight);
  if (c.gunmen > 0) {
    ASSERT_EQ(enemies.size(), c.gunmen);
  }
  Win(c.finalPanel);
  if (c.bagCarried) {
    EXPECT_TRUE(world.Find("carriedBag") && world.Find("carriedBag")->activeSelf())
        << "the boss's bag shows as carried";
  }
}

// Named LevelPlayTest/... so that one filter still runs every level play test.
INSTANTIATE_TEST_SUITE_P(LevelPlayTest, PilotWinTest, ::testing::ValuesIn(kPlainWins),
                         [](const ::testing::TestParamInfo<PlainWin>& info) {
                           return std::string(info.param.name);
                         });

// A player who stands still where the level's guns reach him is killed.
struct StandStill {
  const char* name;
  int level;
  bool fight;
  const char* near;  // the place is beside this object; nullptr: `place` is where to stand
  Vector3 place;
};

const StandStill kStandStills[] = {
    {"Level5GunmenInTheFiringZone", 5, true, "FiringZone", {}},
    {"Level9TheSquadOnTheDocks", 9, true, nullptr, {24, 0, -150}},
    {"Level10GunmenInTheFiringZone", 10, true, "FiringZone", {}},
    // Turrets kill a player who stops under them.
    {"Level7TurretsUnderTheSecondPost", 7, false, "TurretPost2", {-7, 0, 0}},
};

class StandStillTest : public LevelPlayTest, public ::testing::WithParamInterface<StandStill> {};

TEST_P(StandStillTest, APlayerWhoStandsStillIsKilled) {
  const StandStill& c = GetParam();
  Start(c.level, c.fight);
  Vector3 place = c.place;
  if (c.near) {
    const GameObject* near = world.Find(c.near);  // the active level's
    ASSERT_NE(near, nullptr) << c.near;
    place = near->transform().position() + c.place;
  }
  StandStillAndDieAt(place);
}

INSTANTIATE_TEST_SUITE_P(LevelPlayTest, StandStillTest, ::testing::ValuesIn(kStandStills),
                         [](const ::testing::TestParamInfo<StandStill>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dt::test
