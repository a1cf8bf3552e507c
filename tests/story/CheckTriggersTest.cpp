// Mission zones: what the player's entry does by the zone's tag, and the hand-over of
// mission objects by every enabled zone at the end of any dialog.
#include <gtest/gtest.h>

#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "story/CheckTriggers.h"
#include "story/StoryFixture.h"

namespace dt::test {
namespace {

class CheckTriggersTest : public StoryFixture {
 protected:
  CheckTriggersTest() {
    lm = &Controller(4);
    Step();
  }
  CheckTriggers& Zone(const std::string& tag, Transform* parent = nullptr) {
    GameObject& z = Spawn("Zone" + tag, {}, parent);
    z.SetTag(tag);
    z.AddComponent<BoxCollider>().isTrigger = true;
    return z.AddComponent<CheckTriggers>();
  }
  Collider& Toucher(const std::string& tag) {
    GameObject& o = Spawn("Toucher" + tag);
    o.SetTag(tag);
    return o.AddComponent<BoxCollider>();
  }
  GameObject& Hidden(const std::string& name) {
    GameObject& o = Spawn(name);
    o.SetActive(false);
    return o;
  }
  LevelManager* lm;
};

TEST_F(CheckTriggersTest, EachTagReactsToThePlayerOnly) {
  using Way = Objective::Way;
  struct Case {
    const char* tag;
    bool objective;  // the zone is the level's one objective
    Way by;          // the way it asks for
    bool driving;    // the player drives a car as he enters
    bool completes;  // the level is won at once
    int story;       // the story opened, or -1
  };
  const Case cases[] = {
      {"drop", true, Way::Any, false, true, -1},
      {"carParked", true, Way::Car, true, true, -1},
      {"carParked", true, Way::Car, false, false, -1},  // walked in: only a car parks
      {"Boss", false, Way::Any, false, false, 1},
      {"gangsters", false, Way::Any, false, false, 2},
      {"Untagged", false, Way::Any, false, false, -1},
      {"Respawn", false, Way::Any, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.driving ? " driving" : ""));
    GameManager& gm = GameManager::Of(world);
    gm.GameStatus.reset();
    gm.storyNo = -1;
    gm.car = c.driving;
    GameObject& level = LevelRoot();
    CheckTriggers& z = Zone(c.tag, &level.transform());
    if (c.objective) z.gameObject().AddComponent<Objective>().by = c.by;
    myDialogSystem& d = Dialog(std::string("Dialog") + c.tag, {"a"}, 2);
    z.Dilaogsystem = &d.gameObject();
    MinimapMarker& marker = Spawn("Marker", {}, &z.transform()).AddComponent<MinimapMarker>();
    marker.Show();
    level.SetActive(true);
    const int open = gm.Objectives;
    z.OnTriggerEnter(Toucher("Enemy"));
    EXPECT_FALSE(gm.GameStatus);
    EXPECT_FALSE(d.gameObject().activeSelf());
    z.OnTriggerEnter(Toucher("Player"));  // on foot or in the car he drives
    EXPECT_EQ(gm.GameStatus.value_or(""), c.completes ? "Win" : "");
    EXPECT_EQ(gm.Objectives, c.completes ? 0 : open);
    EXPECT_EQ(d.gameObject().activeSelf(), c.story >= 0);
    EXPECT_EQ(gm.storyNo, c.story);
    EXPECT_EQ(marker.visible, c.story < 0 && !c.completes)
        << "a story zone hides its marker, and so does a zone done";
    level.SetActive(false);
  }
  GameManager::Of(world).car = false;
}

TEST_F(CheckTriggersTest, TheCashMachinePlaysItsCutsceneThenCompletes) {
  GameObject& level = LevelRoot();
  CheckTriggers& z = Zone("atm", &level.transform());
  z.gameObject().AddComponent<Objective>().kind = "zone";
  ParticleSystem& sparkle = Spawn("Sparkle", {}, &z.transform()).AddComponent<ParticleSystem>();
  GameObject& cut = Hidden("AtmCut");
  z.ATMCutScene = &cut;
  level.SetActive(true);
  sparkle.Play();
  Collider& player = Toucher("Player");
  z.OnTriggerEnter(player);
  EXPECT_TRUE(cut.activeSelf());
  EXPECT_FALSE(player.gameObject().activeSelf()) << "the player (or his car) disappears";
  EXPECT_FALSE(sparkle.isPlaying());
  StepSeconds(1.9);
  EXPECT_FALSE(GameManager::Of(world).GameStatus);
  StepSeconds(0.2);
  EXPECT_EQ(GameManager::Of(world).GameStatus.value_or(""), "Win");
}

TEST_F(CheckTriggersTest, AParkedCarShowsItsParkingTarget) {
  CheckTriggers& z = Zone("Vehicle");
  GameObject& target = Hidden("ParkingPoint");
  z.CarParkingPoint = &target;
  z.OnTriggerEnter(Toucher("Untagged"));
  EXPECT_FALSE(target.activeSelf());
  z.OnTriggerEnter(Toucher("Player"));
  EXPECT_TRUE(target.activeSelf());
  EXPECT_FALSE(GameManager::Of(world).GameStatus);
}

TEST_F(CheckTriggersTest, EveryEnabledZoneHandsOverAtTheEndOfAnyDialog) {
  GameManager::Of(world).CurrentLevel = 6;
  CheckTriggers& bagZone = Zone("Untagged");
  GameObject& bag = Spawn("Bag");
  GameObject& carried = Hidden("BagOnPlayer");
  bagZone.DrugsBag = &bag;
  bagZone.DrugsBagPlayer = &carried;
  CheckTriggers& dropZone = Zone("Boss");
  GameObject& drop = Hidden("DropPoint");
  dropZone.dropPos = &drop;
  CheckTriggers& off = Zone("Untagged");
  GameObject& otherDrop = Hidden("OtherDrop");
  off.dropPos = &otherDrop;
  off.gameObject().SetActive(false);  // a disabled zone does not listen

  myDialogSystem& any = Dialog("SomeDialog", {"x"});
  any.gameObject().SetActive(true);
  any.Skip();
  EXPECT_FALSE(bag.activeSelf());
  EXPECT_TRUE(carried.activeSelf());
  EXPECT_FALSE(bagZone.gameObject().activeSelf());
  EXPECT_TRUE(drop.activeSelf());
  EXPECT_FALSE(dropZone.gameObject().activeSelf());
  EXPECT_FALSE(otherDrop.activeSelf());

  carried.SetActive(false);
  any.Skip();  // the zones went with the first end: they no longer listen
  EXPECT_FALSE(carried.activeSelf());
}

// The zone's data decides: a zone given a cutscene plays it after the dialog, then shows
// the gangsters and leaves with its meeting.
TEST_F(CheckTriggersTest, TheGangsterCutscenePlaysThenTheGangstersAppear) {
  GameObject& meet = Spawn("Meeting");
  CheckTriggers& z = Zone("gangsters", &meet.transform());
  GameObject& cut = Hidden("GangCut");
  GameObject& gang = Hidden("Gang");
  z.GangstersCutscene = &cut;
  z.Gangsters = &gang;
  world.System<DialogEnded>().Raise();
  EXPECT_TRUE(cut.activeSelf());
  StepSeconds(3.1);
  EXPECT_FALSE(cut.activeSelf());
  EXPECT_TRUE(gang.activeSelf());
  EXPECT_FALSE(meet.activeSelf()) << "the zone's parent goes with the cutscene";
}

}  // namespace
}  // namespace dt::test
