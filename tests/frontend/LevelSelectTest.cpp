#include <gtest/gtest.h>

#include <cmath>

#include "frontend/FrontendFixture.h"
#include "frontend/levelselect/Checktrigger.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/levelselect/Scale.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace dt::test {
namespace {

class LevelSelectTest : public FrontendFixture {
 protected:
  void Open() {
    Load(SceneId::LevelSelect);
    Step();
    ls = Comp<LevelSelect>("LevelSelect");
    ASSERT_NE(ls, nullptr);
  }
  // "o" for an open level, "x" for a locked one, levels 1 to 10.
  std::string Pattern() {
    std::string out;
    for (int n = 1; n <= 10; ++n) {
      const bool open = Comp<Button>("Level" + std::to_string(n))->interactable;
      const bool lockShown = Active(("lock" + std::to_string(n)).c_str());
      out += open && !lockShown ? 'o' : (!open && lockShown ? 'x' : '?');
    }
    return out;
  }
  LevelSelect* ls = nullptr;
};

TEST_F(LevelSelectTest, ProgressDecidesWhichLevelsOpen) {
  struct Case {
    int unlock;
    bool locked;
    const char* pattern;
  };
  const Case cases[] = {{1, true, "oxxxxxxxxx"},
                        {4, true, "ooooxxxxxx"},
                        {10, true, "oooooooooo"},
                        {25, true, "oooooooooo"},
                        {1, false, "oooooooooo"}};
  for (const Case& c : cases) {
    Preferences::Of(world).SetLevelUnlock(c.unlock);
    Open();
    ls->Locked = c.locked;
    ls->LevelStatus();
    EXPECT_EQ(Pattern(), c.pattern) << c.unlock << " " << c.locked;
  }
  EXPECT_EQ(events.back(), "Level_Selection");
}

TEST_F(LevelSelectTest, ALockedLevelCannotBePicked) {
  Open();
  EXPECT_FALSE(Tap("Level2"));
  StepSeconds(1.5);
  EXPECT_EQ(Scene(), SceneId::LevelSelect);
  EXPECT_EQ(GameManager::Of(world).CurrentLevel, 1);
}

TEST_F(LevelSelectTest, PickingLevelFourStoresItAndLoadsVehicleSelectionOneSecondLater) {
  Preferences::Of(world).SetLevelUnlock(4);
  world.time().timeScale = 0;  // level selection runs the game clock again
  Open();
  EXPECT_EQ(world.time().timeScale, 1);
  ASSERT_TRUE(Tap("Level4"));
  EXPECT_EQ(GameManager::Of(world).CurrentLevel, 4);
  EXPECT_EQ(SettingsStore::Instance().GetInt("level"), 4);
  StepSeconds(0.95);
  EXPECT_FALSE(Active("loadScreen"));
  EXPECT_EQ(ls->async, nullptr);
  StepSeconds(0.1);
  EXPECT_TRUE(Active("loadScreen"));
  ASSERT_NE(ls->async, nullptr);
  ASSERT_TRUE(WaitForScene(SceneId::VehicleSelect));
}

TEST_F(LevelSelectTest, BackGoesToTheMenuOnceFromTheButtonOrTheBackKey) {
  Open();
  ASSERT_TRUE(Tap("backButton"));
  Step();
  EXPECT_EQ(Scene(), SceneId::MainMenu);

  // A press held for a while (as a thumb holds the phone's key) steps back once: the menu
  // it lands on does not open its quit question as well.
  for (RuntimePlatform p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android}) {
    SCOPED_TRACE(static_cast<int>(p));
    Application::SetPlatform(p);
    Open();
    PressBack(10);
    Step(12);
    EXPECT_EQ(Scene(), SceneId::MainMenu);
    EXPECT_FALSE(Active("exitDialog"));
  }
}

// In the real scene the icons ride a scroll view through the selector at its centre: the
// player drags the strip with a scripted pointer, one icon step (200 units) per 20 frames,
// and holds still before letting go so the strip does not glide on.
TEST_F(LevelSelectTest, DraggingTheStripBringsAnIconUnderTheSelectorAndItGrows) {
  Preferences::Of(world).SetLevelUnlock(10);
  Open();
  auto scaleOf = [&](int n) { return Comp<Scale>("Level" + std::to_string(n)); };
  auto drag = [&](float dx) {
    ScriptedInput& in = world.System<InputSystem>().script();
    const Vector2 from{640, 400};  // the view's centre, on the icon under the selector
    auto at = [&](ScriptEvent::Action a, Vector2 p, long long frame) {
      ScriptEvent e;
      e.action = a;
      e.point = p;
      e.frame = frame;
      in.Queue(e);
    };
    const int steps = static_cast<int>(std::fabs(dx) / 10);
    at(ScriptEvent::Action::PointerDown, from, 0);
    for (int i = 1; i <= steps; ++i)
      at(ScriptEvent::Action::PointerMove, from + Vector2{dx * static_cast<float>(i) / steps, 0},
         i);
    at(ScriptEvent::Action::PointerUp, from + Vector2{dx, 0}, steps + 30);
    Step(steps + 31);
  };
  StepSeconds(3);
  EXPECT_TRUE(scaleOf(1)->large) << "the first icon starts under the selector";
  EXPECT_NEAR(scaleOf(1)->transform().localScale().x, 1.5f, 0.01f);

  drag(-400);
  EXPECT_TRUE(scaleOf(3)->large);
  EXPECT_FALSE(scaleOf(1)->large);
  EXPECT_FALSE(scaleOf(2)->large) << "the icon passed through on the way grew and shrank";
  EXPECT_EQ(ls->CurrentLevel, 3);
  StepSeconds(3);
  EXPECT_NEAR(scaleOf(3)->transform().localScale().x, 1.5f, 0.01f);
  EXPECT_NEAR(scaleOf(1)->transform().localScale().x, 1.0f, 0.01f);
  EXPECT_EQ(Scene(), SceneId::LevelSelect)
      << "a drag that began on an icon does not pick its level";

  drag(200);
  EXPECT_FALSE(scaleOf(3)->large);
  EXPECT_TRUE(scaleOf(2)->large);
  EXPECT_EQ(ls->CurrentLevel, 2);
  StepSeconds(3);
  EXPECT_NEAR(scaleOf(3)->transform().localScale().x, 1.0f, 0.01f);
  EXPECT_NEAR(scaleOf(2)->transform().localScale().x, 1.5f, 0.01f);

  // Past the last icon the strip springs back so that level 10 rests under the selector.
  drag(-2000);
  StepSeconds(2);
  EXPECT_TRUE(scaleOf(10)->large);
  EXPECT_EQ(ls->CurrentLevel, 10);
  EXPECT_EQ(Scene(), SceneId::LevelSelect);
}

// The selector zone and the icons, in a world of their own, with real trigger contacts: the
// icon slides through a fixed selector as a scrolled strip would carry it.
class SelectorTest : public SceneFixture {
 protected:
  SelectorTest() {
    GameObject& screen = Spawn("Screen");
    ls = &screen.AddComponent<LevelSelect>();
    GameObject& selector = Spawn("Selector");
    zone = &selector.AddComponent<Checktrigger>();
    zone->ls = ls;
    selector.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& icon = Spawn("Icon3", kAway);
    icon.SetTag("lev");
    scale = &icon.AddComponent<Scale>();
    scale->Levelno = 3;
    icon.AddComponent<Rigidbody>().isKinematic = true;
    iconCollider = &icon.AddComponent<BoxCollider>();
  }
  void MoveIcon(const Vector3& to) {
    scale->transform().SetPosition(to);
    Step(2);  // the next fixed step finds the contact
  }
  static constexpr Vector3 kAway{10, 0, 0};
  LevelSelect* ls;
  Checktrigger* zone;
  Scale* scale;
  BoxCollider* iconCollider;
};

TEST_F(SelectorTest, AnIconInTheZoneGrowsAndShrinksBackWhenItLeaves) {
  Step();
  MoveIcon({0.2f, 0, 0});
  EXPECT_TRUE(scale->large);
  EXPECT_EQ(ls->CurrentLevel, 3);
  // Each frame covers frame time x speed of the remaining gap.
  const float before = scale->transform().localScale().x;
  Step();
  const float after = scale->transform().localScale().x;
  EXPECT_NEAR(after - before, (1.5f - before) * 2 * static_cast<float>(kFrame), 1e-4f);
  StepSeconds(4);
  EXPECT_NEAR(scale->transform().localScale().x, 1.5f, 0.01f);
  EXPECT_NEAR(scale->transform().localScale().y, 1.5f, 0.01f);
  EXPECT_EQ(scale->transform().localScale().z, 1.0f);
  MoveIcon(kAway);
  EXPECT_FALSE(scale->large);
  StepSeconds(4);
  EXPECT_NEAR(scale->transform().localScale().x, 1.0f, 0.01f);
  EXPECT_EQ(ls->CurrentLevel, 3) << "the last icon under the selector stays the current one";
}

TEST_F(SelectorTest, UntaggedIconsReportTheirLevelButKeepTheirSize) {
  scale->gameObject().SetTag("Untagged");
  Step();
  MoveIcon({});
  EXPECT_FALSE(scale->large);
  EXPECT_EQ(ls->CurrentLevel, 3);
  GameObject& stray = Spawn("Stray", kAway);
  stray.AddComponent<Rigidbody>().isKinematic = true;
  stray.AddComponent<BoxCollider>();
  stray.transform().SetPosition({});
  Step(2);
  EXPECT_TRUE(log.ContainsError("without a Scale"));
  EXPECT_EQ(ls->CurrentLevel, 3);
}

TEST_F(SelectorTest, VehicleScreenIconsTakeTheirOwnProportions) {
  EXPECT_EQ(scale->Target(BuildIndex(SceneId::VehicleSelect)), (Vector3{0.04f, 0.2f, 1}));
  EXPECT_EQ(scale->Target(BuildIndex(SceneId::LevelSelect)), (Vector3{1, 1, 1}));
  scale->Enlarge(true);
  EXPECT_EQ(scale->Target(BuildIndex(SceneId::VehicleSelect)), (Vector3{0.067f, 0.34f, 1}));
  EXPECT_EQ(scale->Target(BuildIndex(SceneId::MainMenu)), (Vector3{1.5f, 1.5f, 1}));
}

}  // namespace
}  // namespace dt::test
