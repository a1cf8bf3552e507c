#include <gtest/gtest.h>

#include <memory>

#include "platform/input/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIRect.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// A 400 x 100 view at the centre of a 1280 x 720 canvas (canvas units are screen pixels
// here) over a 1000-wide strip that starts at the view's left edge, with a button on it.
class ScrollRectTest : public SceneFixture {
 protected:
  ScrollRectTest() {
    GameObject& root = Spawn("Canvas");
    root.AddComponent<UIRect>();
    root.AddComponent<Canvas>();
    GameObject& viewGo = Spawn("View", {}, &root.transform());
    viewGo.AddComponent<UIRect>().SetAnchoredRect({0.5f, 0.5f}, {}, {400, 100});
    viewGo.AddComponent<Image>();
    GameObject& strip = Spawn("Strip", {}, &viewGo.transform());
    content = &strip.AddComponent<UIRect>();
    content->SetAnchoredRect({0, 0.5f}, {}, {1000, 100});
    content->pivot = {0, 0.5f};
    GameObject& b = Spawn("Item", {}, &strip.transform());
    b.AddComponent<UIRect>().SetAnchoredRect({0, 0.5f}, {100, 0}, {80, 80});
    b.AddComponent<Image>();
    b.AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
    view = &viewGo.AddComponent<ScrollRect>();
    view->content = content;
    view->vertical = false;
    view->movementType = ScrollMovement::Clamped;
    view->inertia = false;
    Step();
  }

  void Pointer(ScriptEvent::Action a, Vector2 p, long long inFrames = 0) {
    ScriptEvent e;
    e.action = a;
    e.point = p;
    e.frame = inFrames;
    world.System<InputSystem>().script().Queue(e);
  }
  // Down at `from`, then `steps` moves of `by` pixels each, one a frame, then up.
  void DragBy(Vector2 from, Vector2 by, int steps = 10) {
    Pointer(ScriptEvent::Action::PointerDown, from);
    for (int i = 1; i <= steps; ++i)
      Pointer(ScriptEvent::Action::PointerMove, from + by * static_cast<float>(i), i);
    Pointer(ScriptEvent::Action::PointerUp, from + by * static_cast<float>(steps), steps + 1);
    Step(steps + 2);
  }
  float X() const { return content->anchoredPosition.x; }

  static constexpr Vector2 kCentre{640, 360};
  static constexpr Vector2 kOnItem{540, 360};  // the view starts at 440; the item at +100
  UIRect* content;
  ScrollRect* view;
  int clicks = 0;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAndClampsAtBothEnds) {
  struct Case {
    float dx;      // total pointer travel
    float expect;  // content position after the drag
  };
  // The range is 0 (left end shown) to -600 (the strip is 600 wider than the view).
  const Case cases[] = {{-200, -200}, {-300, -500}, {-400, -600}, {500, -100}, {300, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    DragBy(kCentre, {c.dx / 10, 7});
    EXPECT_FLOAT_EQ(X(), c.expect);
    EXPECT_EQ(content->anchoredPosition.y, 0) << "the vertical axis is off";
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollRectTest, ATapOnAnItemClicksItButADragFromItDoesNot) {
  Pointer(ScriptEvent::Action::PointerDown, kOnItem);
  Pointer(ScriptEvent::Action::PointerMove, kOnItem + Vector2{4, 0}, 1);  // under the threshold
  Pointer(ScriptEvent::Action::PointerUp, kOnItem + Vector2{4, 0}, 2);
  Step(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(X(), 0);
  DragBy(kOnItem, {-10, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(X(), -100);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastAnEndAndSpringsBack) {
  view->movementType = ScrollMovement::Elastic;
  Pointer(ScriptEvent::Action::PointerDown, kCentre);
  Pointer(ScriptEvent::Action::PointerMove, kCentre + Vector2{200, 0}, 1);
  Step(3);
  EXPECT_GT(X(), 0);
  EXPECT_LT(X(), 200) << "pulled past the end, the content lags behind the pointer";
  Pointer(ScriptEvent::Action::PointerUp, kCentre + Vector2{200, 0});
  Step();
  EXPECT_GT(X(), 0);
  StepSeconds(1);
  EXPECT_NEAR(X(), 0, 1e-4f);
  EXPECT_NEAR(view->Overstretch().x, 0, 1e-4f);
}

TEST_F(ScrollRectTest, WithInertiaAFlickGlidesOnSlowsAndStopsAtTheEnd) {
  view->inertia = true;
  DragBy(kCentre, {-20, 0}, 5);  // 100 px in 5 frames: 1200 px/s
  const float released = X();
  EXPECT_LT(view->velocity().x, -500);
  Step();
  EXPECT_LT(X(), released) << "the content glides on after the release";
  const float speed = view->velocity().x;
  Step(10);
  EXPECT_GT(view->velocity().x, speed) << "and slows down";
  StepSeconds(5);
  EXPECT_EQ(view->velocity().x, 0);
  EXPECT_GE(X(), -600);
  EXPECT_LT(X(), released - 100);
}

TEST_F(ScrollRectTest, TheScrollAxisMovesTheContentAndAScriptFileCanDrag) {
  view->scrollAxis = "Horizontal";
  view->Start();
  SetAxis("Horizontal", 1);
  Step(31);  // the axis eases in, so well short of a full 0.5 s at 600/s
  EXPECT_LT(X(), -50);
  EXPECT_GT(X(), -300);
  SetAxis("Horizontal", 0);
  Step(60);
  const float before = X();

  std::string error;
  auto script = InputScript::Parse(R"({"events": [
    {"frame": 0, "pointerDown": [640, 360]},
    {"frame": 1, "pointerMove": [600, 360]},
    {"frame": 2, "pointerUp": [560.5, 360]}]})",
                                   &error);
  ASSERT_TRUE(script) << error;
  auto again = InputScript::Parse(script->ToText(), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->events[2].point.x, 560.5f);
  world.System<InputSystem>().AddDevice(std::make_unique<ScriptedInput>(world, *again));
  Step(4);
  EXPECT_FLOAT_EQ(X(), before - 79.5f);
}

}  // namespace
}  // namespace dt::test
