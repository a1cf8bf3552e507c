// The levels' rules on the shipped level data: what every level counts adds up to its record,
// and every road through a level (the planned order, each goal first, goals re-entered, on
// foot where a vehicle is planned, standing still) ends won, or leaves the level winnable:
// finished by the handlers, and by the level pilot taking over from there.
// The roads are played through the actors' own contact and damage handlers: a gunman dies
// of damage to his hit box, the player's collider enters the bag and the zones, the car's
// and the bike's enter the finish points.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ai/CharacterHealth.h"
#include "ai/EnemyBehaviour.h"
#include "app/pilot/LevelPilot.h"
#include "content/ContentFixture.h"
#include "level/BagPosition.h"
#include "level/LevelRoute.h"
#include "platform/kits/MinimapMarker.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "story/CheckTriggers.h"
#include "story/GameTutorial.h"
#include "story/myDialogSystem.h"
#include "vehicles/BikeExit.h"
#include "vehicles/VanControl.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleExit.h"

namespace dt::test {
namespace {

// One thing the player does. `name` is an object of the level, by name.
enum class Act {
  Kill,      // the gunman dies of his wounds
  Walk,      // the player walks into it (a finish point, the bag, a zone, the van's reach)
  Drive,     // the car he drives enters it
  Ride,      // the bike he rides enters it
  Story,     // the dialog open now is read to its end
  Tutorial,  // the tutorial shows and its five steps are taken
  Wait,      // `name` ignored: five seconds pass (the squad's cloaks wear off)
};
struct Do {
  Act act;
  const char* name = "";
};

class LevelRulesTest : public ContentFixture {
 protected:
  void Start(int level) {
    LoadGameplay(level);
    Step();
    root = lm->Levels[static_cast<std::size_t>(level - 1)].Level_Object.get();
    ASSERT_NE(root, nullptr);
    rules = root->GetComponent<LevelRules>();
    ASSERT_NE(rules, nullptr);
  }
  GameObject* Named(const std::string& name) {
    GameObject* found = nullptr;
    ForEachUnder(root, [&](GameObject& go) {
      if (!found && go.name() == name) found = &go;
    });
    // An ambusher steps out of his van, out of the level's objects.
    if (!found)
      for (const auto& go : world.objects())
        if (go->name() == name && LevelRules::Of(*go) == rules) found = go.get();
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static Collider* Box(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
      if (c->isTrigger) return c;
    return go.GetComponent<Collider>();
  }
  Collider& PlayerBody() { return *lm->Player_Main->GetComponent<Collider>(); }

  void Perform(const Do& d) {
    SCOPED_TRACE(d.name);
    GameManager& gm = GameManager::Of(world);
    GameObject* o = d.act == Act::Story || d.act == Act::Wait ? nullptr : Named(d.name);
    if ((d.act != Act::Story && d.act != Act::Wait) && !o) return;
    switch (d.act) {
      case Act::Kill:
        o->GetComponentInChildren<CharacterHealth>(true)->Damage(10000, {}, {}, 0, nullptr);
        break;
      case Act::Walk:
        if (!o->activeInHierarchy()) break;  // hidden: nothing there to walk into
        gm.car = gm.bike = false;
        if (auto* bag = o->GetComponent<BagPosition>()) bag->OnTriggerEnter(PlayerBody());
        if (auto* zone = o->GetComponent<CheckTriggers>()) zone->OnTriggerEnter(PlayerBody());
        if (auto* van = o->GetComponent<VanControl>()) van->OnTriggerEnter(PlayerBody());
        if (o->CompareTag("FinishPoint"))
          lm->Player_Main->GetComponent<VehicleEnter>()->OnTriggerEnter(*Box(*o));
        break;
      case Act::Drive: {
        if (!o->activeInHierarchy()) break;
        gm.car = true;
        auto* car = world.FindObjectOfType<VehicleExit>(true);
        ASSERT_NE(car, nullptr);
        if (o->CompareTag("FinishPoint")) car->OnTriggerEnter(*Box(*o));
        if (auto* zone = o->GetComponent<CheckTriggers>()) zone->OnTriggerEnter(PlayerBody());
        gm.car = false;
        break;
      }
      case Act::Ride: {
        auto* bike = world.FindObjectOfType<BikeExit>(true);
        ASSERT_NE(bike, nullptr);
        gm.bike = true;
        bike->OnTriggerEnter(*Box(*o));
        gm.bike = false;
        break;
      }
      case Act::Story: {
        // Read to its end as the player does: the dialog lets go of the game as it ends.
        bool read = false;
        for (myDialogSystem* d : world.FindObjectsOfType<myDialogSystem>())
          if (d->gameObject().activeInHierarchy()) {
            d->Skip();
            read = true;
          }
        EXPECT_TRUE(read) << "no dialog is open";
        break;
      }
      case Act::Tutorial: {
        o->SetActive(true);
        auto* t = o->GetComponent<GameTutorial>();
        for (int k = 1; k <= static_cast<int>(t->Instruction.size()); ++k) {
          t->ShowInstruction(k);
          StepSeconds(3.1);
        }
        break;
      }
      case Act::Wait:
        StepSeconds(5);
        break;
    }
    StepSeconds(0.5);
  }
  bool Won() const { return GameManager::Of(world).GameStatus.value_or("") == "Win"; }
  // The minimap follows what is open: a done objective shows no marker, and every open
  // place to reach (finish point, bag, zone) that is in the world points to itself.
  void ExpectMarkersFollowWhatIsOpen() {
    if (Won()) return;
    for (const auto& ref : rules->objectives()) {
      const Objective& o = *ref;
      SCOPED_TRACE(o.gameObject().Path());
      bool shown = false, pointing = false;
      for (const MinimapMarker* m : o.gameObject().GetComponentsInChildren<MinimapMarker>(true)) {
        shown = shown || m->shown();
        pointing = pointing || (m->shown() && m->pointer);
      }
      if (o.done()) {
        EXPECT_FALSE(shown) << "a done objective keeps its marker";
      } else if (o.gameObject().activeInHierarchy() && o.kind != "enemy" && o.kind != "tutorial") {
        EXPECT_TRUE(pointing) << "an open goal with no pointer";
      }
    }
  }
  bool Shown(const char* name) { return Named(name) && Named(name)->activeInHierarchy(); }

  GameObject* root = nullptr;
  LevelRules* rules = nullptr;
};

// What the shipped levels count, without playing: each objective is an actor of its kind,
// they add up to the level's record, and whatever starts hidden is shown by a reveal whose
// groups exist.
TEST_F(LevelRulesTest, EveryLevelsObjectivesExistAddUpAndCanBeReached) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Start(level);
    const Level_Data& record = lm->Levels[static_cast<std::size_t>(level - 1)];
    EXPECT_EQ(static_cast<int>(rules->objectives().size()), record.Objective);
    EXPECT_EQ(GameManager::Of(world).Objectives, record.Objective);
    std::set<std::string> groups;
    for (const auto& ref : rules->objectives()) {
      const Objective& o = *ref;
      const GameObject& go = o.gameObject();
      SCOPED_TRACE(go.Path());
      groups.insert(o.group);
      if (o.kind == "enemy")
        EXPECT_NE(go.GetComponent<EnemyBehaviour>(), nullptr);
      else if (o.kind == "bag")
        EXPECT_NE(go.GetComponent<BagPosition>(), nullptr);
      else if (o.kind == "zone")
        EXPECT_NE(go.GetComponent<CheckTriggers>(), nullptr);
      else if (o.kind == "finish")
        EXPECT_TRUE(go.CompareTag("FinishPoint"));
      else if (o.kind == "tutorial")
        EXPECT_NE(go.GetComponent<GameTutorial>(), nullptr);
      else
        ADD_FAILURE() << "unknown kind '" << o.kind << "'";
      // Hidden at the start (the bag, the cash machine, the parking zone): a reveal or the
      // story shows it.
      if (!go.activeSelf() && o.kind != "tutorial") {
        bool revealed = false;
        for (const LevelReveal& r : rules->reveals)
          for (const auto& shown : r.show) revealed = revealed || shown.get() == &go;
        // The ambushers step out of the van the player reaches.
        for (const VanControl* van : world.FindObjectsOfType<VanControl>(true))
          for (const auto* e :
               {&van->enemy1, &van->enemy2, &van->enemy3, &van->enemy4, &van->enemy5})
            revealed = revealed || e->get() == &go;
        EXPECT_TRUE(revealed) << "nothing reveals it";
      }
    }
    for (const LevelReveal& r : rules->reveals)
      for (const std::string& g : r.when) EXPECT_TRUE(groups.count(g)) << "group " << g;
    // The route names the level's own objects and groups; the levels with a vehicle to take
    // (or a take-over) have one, the others are fought through and walked.
    const LevelRoute* route = root->GetComponent<LevelRoute>();
    EXPECT_EQ(route != nullptr, level == 2 || level == 3 || level == 7 || level == 8);
    for (const LevelStep& step : route ? route->steps : std::vector<LevelStep>{}) {
      for (const GameObject* named : {step.at.get(), step.press.get()}) {
        if (named) {
          EXPECT_TRUE(named->transform().IsChildOf(root->transform())) << named->Path();
        }
      }
      if (step.verb == LevelStep::Verb::Fight) {
        EXPECT_TRUE(groups.count(step.group)) << step.group;
      } else if (step.verb != LevelStep::Verb::Exit) {
        EXPECT_NE(step.at.get(), nullptr);
      }
    }
    world.UnloadScene();
  }
  // The level's own rules that the code used to know by number.
  Start(1);
  EXPECT_TRUE(lm->Levels[0].OpeningCutscene);
  EXPECT_TRUE(lm->Levels[2].BackToSelection && lm->Levels[5].BackToSelection &&
              lm->Levels[8].BackToSelection);
  EXPECT_TRUE(lm->Levels[9].FinalLevel);
  int hints = 0;
  for (const Level_Data& r : lm->Levels) hints += r.FailedInfo ? 1 : 0;
  EXPECT_EQ(hints, 4);
}

// The ambush van points from any distance until the player reaches it; then the fight and
// the parking place are the goals.
TEST_F(LevelRulesTest, TheAmbushVanPointsUntilItIsReached) {
  Start(8);
  auto* van = Named("ArmouredVan")->GetComponent<MinimapMarker>();
  ASSERT_NE(van, nullptr);
  EXPECT_TRUE(van->shown() && van->pointer);
  Perform({Act::Walk, "AmbushReach"});
  EXPECT_TRUE(van->shown());
  EXPECT_FALSE(van->pointer);
}

struct Road {
  int level;
  const char* what;
  std::vector<Do> road;
  bool won;             // decided by the road itself
  int open;             // objectives left after it
  const char* hidden;   // still hidden after it, or nullptr
  std::vector<Do> end;  // what finishes the level from there
};

class LevelRoadTest : public LevelRulesTest, public ::testing::WithParamInterface<Road> {};

TEST_P(LevelRoadTest, EndsWonOrLeavesTheLevelWinnable) {
  const Road& r = GetParam();
  Start(r.level);
  ExpectMarkersFollowWhatIsOpen();
  for (const Do& d : r.road) {
    Perform(d);
    ExpectMarkersFollowWhatIsOpen();
  }
  EXPECT_EQ(Won(), r.won);
  EXPECT_EQ(GameManager::Of(world).Objectives, r.open);
  if (r.hidden) {
    EXPECT_FALSE(Shown(r.hidden)) << r.hidden;
  }
  if (r.won) return;
  for (const Do& d : r.end) {
    Perform(d);
    ExpectMarkersFollowWhatIsOpen();
  }
  EXPECT_TRUE(Won()) << "objectives left " << GameManager::Of(world).Objectives;
  EXPECT_EQ(GameManager::Of(world).Objectives, 0);
}

// From wherever the road left the level, a player can still finish it: the pilot takes
// over there and wins, along the level's route and its hunt.
TEST_P(LevelRoadTest, ThePilotFinishesTheLevelFromWhereTheRoadLeftIt) {
  const Road& r = GetParam();
  if (r.won) GTEST_SKIP() << "decided by the road itself";
  Start(r.level);
  for (const Do& d : r.road) Perform(d);
  LevelPilot pilot(world);
  pilot.Begin(r.level);
  for (int i = 0; i < static_cast<int>(200 / kFrame) && !LevelPilot::LevelOver(world); ++i) {
    pilot.Drive();
    Step();
  }
  EXPECT_TRUE(Won()) << "objectives left " << GameManager::Of(world).Objectives;
}

const Do kFinish{Act::Walk, "FinishPoint"};
const std::vector<Do> kDockGunmen = {
    {Act::Kill, "DockGunman1"}, {Act::Kill, "DockGunman2"}, {Act::Kill, "DockGunman3"}};
const std::vector<Do> kGuards = {{Act::Kill, "BankGuard1"}, {Act::Kill, "BankGuard2"}};

std::vector<Do> Then(std::vector<Do> a, const std::vector<Do>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Road kRoads[] = {
    // Level 1: the tutorial and the two gunmen, in either order.
    {1,
     "TutorialFirst",
     {{Act::Tutorial, "Tutorial"}},
     false,
     2,
     nullptr,
     {{Act::Kill, "Gunman1"}, {Act::Kill, "Gunman2"}}},
    {1,
     "GunmenFirst",
     {{Act::Kill, "Gunman1"}, {Act::Kill, "Gunman2"}},
     false,
     1,
     nullptr,
     {{Act::Tutorial, "Tutorial"}}},
    // Level 2: the planned order; the gunmen before the docks; the docks walked in and out.
    {2,
     "Planned",
     Then(Then({{Act::Drive, "FinishPoint"}}, kDockGunmen), {{Act::Walk, "Bag"}}),
     true,
     0,
     nullptr,
     {}},
    {2,
     "GunmenBeforeTheDocks",
     kDockGunmen,
     false,
     2,
     nullptr,
     {{Act::Walk, "Bag"}, {Act::Drive, "FinishPoint"}}},
    {2,
     "BagBeforeItShows",
     {{Act::Walk, "Bag"}, {Act::Kill, "DockGunman1"}},
     false,
     4,
     "Bag",
     Then({{Act::Kill, "DockGunman2"}, {Act::Kill, "DockGunman3"}},
          {{Act::Walk, "Bag"}, {Act::Drive, "FinishPoint"}})},
    {2,
     "DocksReEntered",
     {kFinish, kFinish, {Act::Drive, "FinishPoint"}, kFinish},
     false,
     4,
     "Bag",
     Then(kDockGunmen, {{Act::Walk, "Bag"}})},
    // Level 3: the cash machine waits for both guards and the bank's strip, in any order;
    // the strip driven and then walked counts once.
    {3,
     "Planned",
     Then(Then({{Act::Drive, "FinishPoint"}, kFinish}, kGuards),
          {{Act::Walk, "CashMachineTrigger"}, {Act::Wait}}),
     true,
     0,
     nullptr,
     {}},
    {3,
     "GuardsBeforeTheStrip",
     kGuards,
     false,
     2,
     "CashMachineTrigger",
     {kFinish, {Act::Walk, "CashMachineTrigger"}, {Act::Wait}}},
    {3,
     "StripByCarThenOnFoot",
     {{Act::Drive, "FinishPoint"}, kFinish, {Act::Kill, "BankGuard1"}},
     false,
     2,
     "CashMachineTrigger",
     {{Act::Kill, "BankGuard2"}, {Act::Walk, "CashMachineTrigger"}, {Act::Wait}}},
    // Level 4: the bag shows once every gangster is down.
    {4,
     "Planned",
     {{Act::Walk, "GangstersTrigger"},
      {Act::Story},
      {Act::Wait},
      {Act::Kill, "Gangster1"},
      {Act::Kill, "Gangster2"},
      {Act::Kill, "Gangster3"},
      {Act::Kill, "Gangster4"},
      {Act::Walk, "Bag"}},
     true,
     0,
     nullptr,
     {}},
    {4,
     "ThreeOfFour",
     {{Act::Walk, "GangstersTrigger"},
      {Act::Story},
      {Act::Wait},
      {Act::Kill, "Gangster1"},
      {Act::Kill, "Gangster2"},
      {Act::Kill, "Gangster3"},
      {Act::Walk, "Bag"}},
     false,
     2,
     "Bag",
     {{Act::Kill, "Gangster4"}, {Act::Walk, "Bag"}}},
    // Level 5: the finish point first, and re-entered, wins nothing while gunmen live.
    {5,
     "FinishFirstAndAgain",
     {kFinish, kFinish, kFinish},
     false,
     5,
     nullptr,
     {{Act::Kill, "RoofGunman1"},
      {Act::Kill, "RoofGunman2"},
      {Act::Kill, "RoofGunman3"},
      {Act::Kill, "StreetGunman1"},
      {Act::Kill, "StreetGunman2"}}},
    // Level 6: the drop point shows after the boss's story.
    {6,
     "Planned",
     {{Act::Walk, "DropTrigger"},
      {Act::Walk, "BossTrigger"},
      {Act::Story},
      {Act::Walk, "DropTrigger"}},
     true,
     0,
     nullptr,
     {}},
    // Level 7: walked to, the finish point is not the chase's end; ridden, it is.
    {7, "OnFoot", {kFinish}, false, 1, nullptr, {{Act::Ride, "FinishPoint"}}},
    // Level 8: the parking zone is neither there at the start nor taken on foot.
    {8,
     "ParkFirst",
     {{Act::Walk, "CarParked"}, {Act::Drive, "CarParked"}},
     false,
     6,
     "CarParked",
     {{Act::Walk, "AmbushReach"},
      {Act::Kill, "VanGunman1"},
      {Act::Kill, "VanGunman2"},
      {Act::Kill, "VanGunman3"},
      {Act::Kill, "VanGunman4"},
      {Act::Kill, "VanGunman5"},
      {Act::Walk, "CarParked"},
      {Act::Drive, "CarParked"}}},
    // Level 9: the squad, every agent once the cloaks wear off.
    {9,
     "Planned",
     {{Act::Wait},
      {Act::Kill, "Captain"},
      {Act::Kill, "Agent1"},
      {Act::Kill, "Agent2"},
      {Act::Kill, "Agent3"},
      {Act::Kill, "Agent4"},
      {Act::Kill, "Agent5"},
      {Act::Kill, "Agent6"},
      {Act::Kill, "Agent7"}},
     true,
     0,
     nullptr,
     {}},
    // Level 10: the finish point re-entered with the boss alive; standing still.
    {10,
     "FinishReEntered",
     {kFinish, kFinish, {Act::Kill, "Guard1"}},
     false,
     4,
     nullptr,
     {{Act::Kill, "Guard2"}, {Act::Kill, "Guard3"}, {Act::Kill, "Guard4"}, {Act::Kill, "Boss"}}},
    {10,
     "StandingStill",
     {{Act::Wait}},
     false,
     6,
     nullptr,
     {{Act::Kill, "Guard1"},
      {Act::Kill, "Guard2"},
      {Act::Kill, "Guard3"},
      {Act::Kill, "Guard4"},
      {Act::Kill, "Boss"},
      kFinish}},
};

INSTANTIATE_TEST_SUITE_P(Roads, LevelRoadTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) {
                           return "Level" + std::to_string(info.param.level) + info.param.what;
                         });

}  // namespace
}  // namespace dt::test
