/*
 * Drives the UI widgets through a real world: bindings called by clicks, sliders, toggles, fills,
 * group alpha, rect layout, raycasts and bold tags. Scene tests hand JSON text to the fixture,
 * which writes it to a temporary file and loads it into the world, and then click a widget by its
 * path. The bindings in that scene call a recording component, whose list of strings shows which
 * calls came, in what order and with which arguments. Refusals are read from the loader's error
 * text or from the captured log. The other tests spawn objects directly and compare values worked
 * out for a 1280 x 720 canvas.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIRect.h"
#include "support/SceneFixture.h"

namespace dt::test {

// Notes every call a UI binding makes on it.
class UiClickTarget : public Component {
 public:
  // One list for all methods, so a single comparison checks both the order of the calls and their
  // arguments. Tests add their own marks to it to place listeners in the same order.
  std::vector<std::string> calls;
  void Go() { calls.push_back("Go"); }
  void SetFlag(bool b) { calls.push_back(std::string("SetFlag ") + (b ? "true" : "false")); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // std::to_string prints six decimals, so 2.5 is noted as "Scale 2.500000", and the expected
  // strings must be spelt that way.
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  void Pick(GameObject* go) { calls.push_back("Pick " + (go ? go->name() : std::string("null"))); }
  // The names given here are what a binding's "method" is matched against, and the parameter types
  // are what its argument is checked against at load. A method added above but not here cannot be
  // bound.
  static void Describe(Meta<UiClickTarget>& m) {
    m.method("Go", &UiClickTarget::Go);
    m.method("SetFlag", &UiClickTarget::SetFlag);
    m.method("Count", &UiClickTarget::Count);
    m.method("Scale", &UiClickTarget::Scale);
    m.method("Say", &UiClickTarget::Say);
    m.method("Pick", &UiClickTarget::Pick);
  }
};

}  // namespace dt::test

using dt::test::UiClickTarget;
// The using declaration above lets the macro take the bare name, which is also the "type" and
// "component" the scenes write.
REGISTER_COMPONENT(UiClickTarget);

namespace dt::test {
namespace {

// A test that reads scene objects has to call LoadScene first: Target and ButtonAt dereference
// what they find without a check, so a wrong path crashes the test instead of failing it.
class UIFixture : public SceneFixture {
 protected:
  // Tests that only spawn objects never write the file; remove just returns false for a missing
  // path.
  ~UIFixture() override { std::filesystem::remove(file_); }
  // Loads a scene given as JSON text; returns the loader's error ("" when it loaded).
  std::string LoadScene(const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it. Opening it also truncates, so a test can load one scene
    // after another.
    std::ofstream(file_) << text;
    std::string error;
    world.LoadSceneFile(file_.string(), &error);
    return error;
  }
  // Looked up anew on each call, since a test may load several scenes and a reference kept from an
  // earlier one would not be the current object.
  UiClickTarget& Target() { return *world.Find("Target")->GetComponent<UiClickTarget>(); }
  Button& ButtonAt(const char* path) { return *world.Find(path)->GetComponent<Button>(); }

  // The process id and test name keep test processes running side by side from sharing a file. The
  // initialiser runs while gtest constructs the fixture for a test, so current_test_info() is not
  // null here.
  std::filesystem::path file_ =
      std::filesystem::temp_directory_path() /
      ("dt-ui-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
};

// A menu: Canvas/Panel/Play with the given onClick bindings, a Target, and a Hint panel.
std::string Menu(const std::string& onClick) {
  // The argument is pasted in as raw JSON, so it must be a whole array with its brackets. Target
  // and Hint have no parent and are therefore found by their bare names.
  return R"({"objects": [
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "panel", "name": "Panel", "parent": "canvas", "components": [{"type": "UIRect"}]},
    {"id": "play", "name": "Play", "parent": "panel", "components": [
      {"type": "UIRect"}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": )" +
         onClick + R"(}}]},
    {"id": "target", "name": "Target", "components": [{"type": "UiClickTarget"}]},
    {"id": "hint", "name": "Hint"}
  ]})";
}

TEST_F(UIFixture, ClickRunsBindingsInOrderWithTheirArgumentsThenListeners) {
  // One binding for each argument kind, then two special ones: the seventh names no component, so
  // the method is searched for on the target's components, and the eighth calls the GameObject
  // itself.
  ASSERT_EQ(LoadScene(Menu(R"([
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Go"},
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "SetFlag",
       "argKind": "Bool", "boolArg": true},
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Count",
       "argKind": "Int", "intArg": 7},
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Scale",
       "argKind": "Float", "floatArg": 2.5},
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Say",
       "argKind": "String", "stringArg": "hello"},
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Pick",
       "argKind": "Object", "objectArg": {"ref": "hint"}},
      {"target": {"ref": "target"}, "method": "Go"},
      {"target": {"ref": "hint"}, "component": "GameObject", "method": "SetActive",
       "argKind": "Bool", "boolArg": false}])")),
            "");
  ButtonAt("Canvas/Panel/Play").onClick.AddListener([this] {
    Target().calls.push_back("listener");
  });
  // AddListener returns the handle that RemoveListener needs; "gone" must not show up in the list
  // below.
  int removed = ButtonAt("Canvas/Panel/Play").onClick.AddListener([this] {
    Target().calls.push_back("gone");
  });
  ButtonAt("Canvas/Panel/Play").onClick.RemoveListener(removed);

  EXPECT_TRUE(UI::Click(world, "Canvas/Panel/Play"));
  // Eight bindings and one listener leave eight entries, not nine, because SetActive runs on Hint
  // and notes nothing here. The listener comes last although it shares the event with the
  // bindings.
  EXPECT_EQ(Target().calls,
            (std::vector<std::string>{"Go", "SetFlag true", "Count 7", "Scale 2.500000",
                                      "Say hello", "Pick Hint", "Go", "listener"}));
  EXPECT_FALSE(world.Find("Hint"));  // SetActive(false) went through
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UIFixture, ClickRefusesMissingInactiveAndLockedWidgets) {
  struct Case {
    const char* name;
    const char* path;
    // Runs on the freshly loaded scene just before the click and puts the one obstacle in place.
    std::function<void(World&)> setup;
    const char* error;
  };
  // World::Find does not return inactive objects, as the Hint check in the test above shows, yet a
  // click on one must report "the object is inactive" and not "no such object". The two lookups
  // therefore have to differ.
  const Case cases[] = {
      {"no such object", "Canvas/Panel/Nope", [](World&) {}, "no such object"},
      {"no button", "Canvas/Panel", [](World&) {}, "the object has no button or toggle"},
      {"inactive", "Canvas/Panel/Play",
       [](World& w) { w.Find("Canvas/Panel/Play")->SetActive(false); }, "the object is inactive"},
      {"inactive parent", "Canvas/Panel/Play",
       [](World& w) { w.Find("Canvas/Panel")->SetActive(false); }, "the object is inactive"},
      {"not interactable", "Canvas/Panel/Play",
       [](World& w) { w.Find("Canvas/Panel/Play")->GetComponent<Button>()->interactable = false; },
       "the widget is not interactable"},
      {"disabled", "Canvas/Panel/Play",
       [](World& w) { w.Find("Canvas/Panel/Play")->GetComponent<Button>()->SetEnabled(false); },
       "the widget is disabled"},
      {"locked group", "Canvas/Panel/Play",
       [](World& w) { w.Find("Canvas")->AddComponent<CanvasGroup>().interactable = false; },
       "the canvas group on 'Canvas' is not interactable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading again undoes what the previous case switched off or locked, and gives a Target with
    // an empty list.
    ASSERT_EQ(LoadScene(Menu(R"([{"target": {"ref": "target"}, "method": "Go"}])")), "");
    // Without this an error logged by an earlier case could satisfy the check below.
    log.Clear();
    c.setup(world);
    EXPECT_FALSE(UI::Click(world, c.path));
    EXPECT_TRUE(log.ContainsError(std::string("UI click '") + c.path + "': " + c.error))
        << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_TRUE(Target().calls.empty());
  }

  // A group that ignores its parents unlocks what a group above locks.
  ASSERT_EQ(LoadScene(Menu(R"([{"target": {"ref": "target"}, "method": "Go"}])")), "");
  // The same lock as in the last case, which was refused; only the group on Panel makes the
  // difference.
  world.Find("Canvas")->AddComponent<CanvasGroup>().interactable = false;
  world.Find("Canvas/Panel")->AddComponent<CanvasGroup>().ignoreParentGroups = true;
  EXPECT_TRUE(UI::Click(world, "Canvas/Panel/Play"));
  EXPECT_EQ(Target().calls.size(), 1u);
}

// A binding that cannot reach its call stops the load, naming the file, the object, the
// event and what is wrong, as a bad field or reference does.
TEST_F(UIFixture, BadBindingsStopTheLoadNamingTheFault) {
  struct Case {
    const char* what;
    // One or more JSON objects without the enclosing brackets, which the loop adds. "a later
    // binding" uses this to hold two, so its error must carry index 1.
    const char* binding;
    const char* says;
  };
  // Most cases spoil one thing in a binding that would otherwise load. Types must match exactly:
  // the string "7" is no int. "Dynamic" asks for the event's own value, and as a click has none it
  // is reported like a missing argument.
  const Case cases[] = {
      {"no target", R"({"target": null, "method": "Go"})",
       "binding 0: the binding's target object is missing"},
      {"target left out", R"({"method": "Go"})",
       "binding 0: the binding's target object is missing"},
      {"unknown target", R"({"target": {"ref": "nobody"}, "method": "Go"})",
       "reference to unknown object 'nobody'"},
      {"no method", R"({"target": {"ref": "target"}, "component": "UiClickTarget"})",
       "binding 0: the binding names no method"},
      {"unknown component", R"({"target": {"ref": "target"}, "component": "Nope", "method": "Go"})",
       "binding 0: no component 'Nope' on 'Target'"},
      {"component not on the target",
       R"({"target": {"ref": "hint"}, "component": "UiClickTarget", "method": "Go"})",
       "binding 0: no component 'UiClickTarget' on 'Hint'"},
      {"unknown method",
       R"({"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Fly"})",
       "binding 0: 'UiClickTarget' has no method 'Fly' on 'Target'"},
      {"no component has the method", R"({"target": {"ref": "target"}, "method": "Fly"})",
       "binding 0: no component has a method 'Fly' on 'Target'"},
      {"wrong argument", R"({"target": {"ref": "target"}, "method": "Count",
                             "argKind": "String", "stringArg": "7"})",
       "binding 0: 'Count' takes an int, the binding gives a string"},
      {"argument left out", R"({"target": {"ref": "target"}, "method": "Count"})",
       "binding 0: 'Count' takes an int, the binding gives no argument"},
      {"argument not wanted",
       R"({"target": {"ref": "target"}, "method": "Go", "argKind": "Bool", "boolArg": true})",
       "binding 0: 'Go' takes no argument, the binding gives a bool"},
      {"a click has no value to pass on",
       R"({"target": {"ref": "target"}, "method": "Scale", "argKind": "Dynamic"})",
       "binding 0: 'Scale' takes a float, the binding gives no argument"},
      {"GameObject method", R"({"target": {"ref": "hint"}, "component": "GameObject",
                                "method": "Destroy"})",
       "binding 0: GameObject has no bindable method 'Destroy'"},
      {"GameObject argument", R"({"target": {"ref": "hint"}, "component": "GameObject",
                                  "method": "SetActive", "argKind": "Int", "intArg": 1})",
       "binding 0: GameObject.SetActive takes a bool, the binding gives an int"},
      {"a later binding",
       R"({"target": {"ref": "target"}, "method": "Go"}, {"target": {"ref": "target"}, "method": "Say"})",
       "binding 1: 'Say' takes a string, the binding gives no argument"},
      {"a misspelt key", R"({"target": {"ref": "target"}, "methd": "Go"})",
       "field 'onClick'[0]: unknown field 'methd'"},
      {"an unknown argument kind",
       R"({"target": {"ref": "target"}, "method": "Go", "argKind": "Long"})",
       "unknown enum member 'Long'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string err = LoadScene(Menu(std::string("[") + c.binding + "]"));
    // rfind with position 0 can match only at the start, so this is a "starts with" test. The
    // prefix stops before the closing quote of onClick because the text after it varies:
    // "'onClick'[0]: unknown field" against "'onClick': binding 0".
    EXPECT_EQ(
        err.rfind(file_.string() + ": object 'play' (Play), component 'Button', field 'onClick", 0),
        0u)
        << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(world.Find("Canvas"), nullptr) << "nothing of a faulty scene is built";
  }

  // A slider passes its value on: a float reaches a float, not an int.
  const std::string slider = R"({"objects": [
    {"id": "bar", "name": "Bar", "components": [{"type": "Slider", "fields": {
      "onValueChanged": [{"target": {"ref": "target"}, "method": "METHOD", "argKind": "Dynamic"}]}}]},
    {"id": "target", "name": "Target", "components": [{"type": "UiClickTarget"}]}]})";
  // Works on a copy, so the template can be used twice. The search is case-sensitive and passes
  // over the lower-case "method" key; 6 is the length of the placeholder.
  auto with = [&](const char* method) {
    std::string text = slider;
    text.replace(text.find("METHOD"), 6, method);
    return text;
  };
  EXPECT_EQ(LoadScene(with("Scale")), "");
  const std::string err = LoadScene(with("Count"));
  EXPECT_NE(err.find("field 'onValueChanged': binding 0: 'Count' takes an int, the binding gives "
                     "a float"),
            std::string::npos)
      << err;
}

// A binding sound at load can still lose its target at run time: said, and the rest run.
TEST_F(UIFixture, ABindingWhoseTargetIsGoneIsReportedAndTheOthersStillRun) {
  std::string scene = Menu(R"([
      {"target": {"ref": "other"}, "method": "Go"},
      {"target": {"ref": "target"}, "component": "UiClickTarget", "method": "Go"}])");
  // Menu has no object "other", and a reference to an unknown id would stop the load. The text
  // goes in before Hint with its own trailing comma, which keeps the array valid.
  scene.insert(scene.find(R"({"id": "hint")"),
               R"({"id": "other", "name": "Other", "components": [{"type": "UiClickTarget"}]},)");
  ASSERT_EQ(LoadScene(scene), "");
  world.Destroy(world.Find("Other"));
  Step();
  EXPECT_TRUE(UI::Click(world, "Canvas/Panel/Play"));
  // The single "Go" comes from the second binding: the first one fails and does not end the run.
  EXPECT_EQ(Target().calls, std::vector<std::string>{"Go"});
  EXPECT_TRUE(
      log.ContainsError("'Canvas/Panel/Play' onClick[0]: the binding's target object is missing"));
}

TEST_F(UIFixture, SliderKeepsItsValueInRange) {
  struct Case {
    float min, max;
    bool whole;
    float in, out;
  };
  // Includes whole-number rounding (41.6 gives 42), limits given the wrong way round (12 between
  // 10 and 0 gives 10), and infinity, which clamps like any large number. NaN is ignored and
  // leaves the value as it was.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f},   {0, 1, false, -3, 0},   {0, 1, false, 7, 1},
      {0, 100, true, 41.6f, 42},     {10, 0, false, 12, 10}, {0, 1, false, NAN, 0.5f},
      {-5, 5, false, -INFINITY, -5},
  };
  Slider& s = Spawn("Bar").AddComponent<Slider>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in));
    s.minValue = c.min;
    s.maxValue = c.max;
    s.wholeNumbers = c.whole;
    // Starts each case from a known value inside the limits. The NaN case depends on it: its
    // expected 0.5 is this midpoint, (0 + 1) / 2.
    s.SetValue((c.min + c.max) / 2);
    s.SetValue(c.in);
    EXPECT_FLOAT_EQ(s.value(), c.out);
  }

  // Changing the limits keeps the value inside them; events fire only on a change.
  s.minValue = 0;
  s.maxValue = 100;
  s.wholeNumbers = false;
  s.SetValue(80);
  std::vector<float> seen;
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // Of these calls only 150 is heard, as 100. Setting 80 again changes nothing, 160 clamps to the
  // 100 already there, the silent setter tells nobody, and lowering the maximum to 5 pulls the
  // value down without an event.
  s.SetValue(80);
  s.SetValue(150);
  s.SetValue(160);
  s.SetValueWithoutNotify(10);
  s.maxValue = 5;
  EXPECT_FLOAT_EQ(s.value(), 5);
  EXPECT_EQ(seen, std::vector<float>{100});
}

TEST_F(UIFixture, SliderSceneValueIsClampedAndTheFillFollows) {
  ASSERT_EQ(LoadScene(R"({"objects": [
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "bar", "name": "Bar", "parent": "canvas", "components": [
      {"type": "UIRect", "fields": {"sizeDelta": [200, 20]}},
      {"type": "Slider", "fields": {"maxValue": 100, "value": 250, "fillRect": {"ref": "fill"},
        "onValueChanged": [{"target": {"ref": "target"}, "method": "Scale", "argKind": "Dynamic"}]}}]},
    {"id": "fill", "name": "Fill", "parent": "bar", "components": [
      {"type": "UIRect", "fields": {"sizeDelta": [0, 0]}}, {"type": "Image"}]},
    {"id": "target", "name": "Target", "components": [{"type": "UiClickTarget"}]}
  ]})"),
            "");
  Slider& s = *world.Find("Canvas/Bar")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(s.value(), 100);
  s.SetValue(25);
  // The only call noted is the one for 25, so clamping 250 to 100 during the load fired no event.
  EXPECT_EQ(Target().calls, std::vector<std::string>{"Scale 25.000000"});
  Rect fill = UIRect::CanvasRectOf(*world.Find("Canvas/Bar/Fill"));
  // The 200-wide bar is centred on the 1280-wide canvas, so it starts at 640 - 100 = 540. A value
  // of 25 out of 100 fills a quarter, 50 units, at the bar's full height of 20.
  EXPECT_FLOAT_EQ(fill.x, 540);
  EXPECT_FLOAT_EQ(fill.width, 50);
  EXPECT_FLOAT_EQ(fill.height, 20);
}

TEST_F(UIFixture, ImageFillAmountIsClampedAndCutsItsRect) {
  Image& img = Spawn("Ring").AddComponent<Image>();
  // Unlike the slider, which keeps its old value, a fill amount of NaN becomes 0.
  const std::pair<float, float> amounts[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.5f, 1}, {NAN, 0}};
  for (auto [in, out] : amounts) {
    img.SetFillAmount(in);
    EXPECT_FLOAT_EQ(img.fillAmount(), out) << in;
  }
  const Rect r{10, 20, 100, 50};
  img.SetFillAmount(0.25f);
  EXPECT_EQ(img.FilledRect(r), r);  // a simple image is never cut
  // A quarter of the 100 width is 25, starting at x 10. With origin 1 it lies against the far
  // edge, 10 + 100 - 25 = 85. Vertically a quarter of 50 is 12.5, and the width stays whole.
  img.type = ImageType::Filled;
  EXPECT_EQ(img.FilledRect(r), (Rect{10, 20, 25, 50}));
  img.fillOrigin = 1;
  EXPECT_EQ(img.FilledRect(r), (Rect{85, 20, 25, 50}));
  img.fillMethod = FillMethod::Vertical;
  img.fillOrigin = 0;
  EXPECT_EQ(img.FilledRect(r), (Rect{10, 20, 100, 12.5f}));
}

TEST_F(UIFixture, CanvasGroupAlphaMultipliesDownTheHierarchy) {
  GameObject& root = Spawn("Canvas");
  root.AddComponent<Canvas>();
  GameObject& panel = Spawn("Panel", {}, &root.transform());
  GameObject& icon = Spawn("Icon", {}, &panel.transform());
  Image& img = icon.AddComponent<Image>();
  img.color = {1, 1, 1, 0.8f};
  CanvasGroup& outer = root.AddComponent<CanvasGroup>();
  CanvasGroup& inner = panel.AddComponent<CanvasGroup>();
  outer.SetAlpha(0.5f);
  inner.SetAlpha(0.5f);
  // 0.5 times 0.5 is 0.25, and the image's own alpha of 0.8 brings the drawn alpha to 0.2.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(icon), 0.25f);
  EXPECT_FLOAT_EQ(img.DrawColor().a, 0.2f);
  inner.SetAlpha(3);
  EXPECT_FLOAT_EQ(inner.alpha(), 1);
  inner.SetAlpha(-1);
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(icon), 0);
  inner.SetAlpha(1);
  inner.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(icon), 1);
  // Must be reset before the next check, or the 1 would come from ignoring the outer group and not
  // from its being disabled.
  inner.ignoreParentGroups = false;
  outer.SetEnabled(false);  // a disabled group has no say
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(icon), 1);

  // A button tints its graphic by state: disabled uses the disabled colour.
  Button& b = icon.AddComponent<Button>();
  // Both groups now count as 1, so only the tint shows: alpha 0.8 x 0.5 = 0.4 and red 1 x 0.5 =
  // 0.5. The button tints the image on its own object without being told which graphic to use.
  b.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  b.interactable = false;
  EXPECT_EQ(b.state(), SelectionState::Disabled);
  EXPECT_FLOAT_EQ(img.DrawColor().a, 0.4f);
  EXPECT_FLOAT_EQ(img.DrawColor().r, 0.5f);
}

TEST_F(UIFixture, ToggleClickFlipsItAndShowsItsMark) {
  GameObject& go = Spawn("Sound");
  Image& mark = Spawn("Mark", {}, &go.transform()).AddComponent<Image>();
  Toggle& t = go.AddComponent<Toggle>();
  t.graphic = &mark;
  std::vector<bool> seen;
  t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // Fixes the starting state whatever the default is. The listener is already attached, so the
  // list of exactly true and false at the end also proves that this call is silent, while the mark
  // still follows it.
  t.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(mark.enabled());
  EXPECT_TRUE(UI::Click(world, "Sound"));
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(mark.enabled());
  EXPECT_TRUE(UI::Click(world, "Sound"));
  EXPECT_FALSE(mark.enabled());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UIFixture, RectsFollowAnchorsPivotScaleAndScreen) {
  GameObject& canvas = Spawn("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& box = Spawn("Box", {}, &canvas.transform());
  UIRect& r = box.AddComponent<UIRect>();
  r.SetAnchoredRect({0.5f, 0.5f}, {10, 20}, {200, 100});
  // The anchor is the canvas centre, 640,360, and the offset puts the pivot at 650,380. With the
  // pivot in the middle the rect starts half its size before that, at 550,330; with pivot 0,0 it
  // starts at the point itself.
  EXPECT_EQ(r.CanvasRect(), (Rect{550, 330, 200, 100}));
  r.pivot = {0, 0};
  EXPECT_EQ(r.CanvasRect(), (Rect{650, 380, 200, 100}));
  r.pivot = {0.5f, 0.5f};

  // Stretched child with a margin, then the parent scaled about its pivot.
  GameObject& inner = Spawn("Inner", {}, &box.transform());
  UIRect& ir = inner.AddComponent<UIRect>();
  // With the anchors on the parent's corners, sizeDelta is added to the parent's size: 200 x 100
  // becomes 180 x 80, a margin of 10 on each side. rect() gives the same area measured from its
  // own pivot, hence -90,-40.
  ir.anchorMin = {0, 0};
  ir.anchorMax = {1, 1};
  ir.sizeDelta = {-20, -20};
  EXPECT_EQ(ir.CanvasRect(), (Rect{560, 340, 180, 80}));
  EXPECT_EQ(ir.rect(), (Rect{-90, -40, 180, 80}));
  box.transform().SetLocalScale({2, 2, 1});
  // Box scales about its pivot at 650,380. The left edge at 560 was 90 away and is now 180 away,
  // at 470; the lower one goes from 340 to 380 - 80 = 300.
  EXPECT_EQ(ir.CanvasRect(), (Rect{470, 300, 360, 160}));
  // An object without a rect fills its parent.
  GameObject& group = Spawn("Group", {}, &box.transform());
  EXPECT_EQ(UIRect::CanvasRectOf(group), (Rect{450, 280, 400, 200}));

  // A screen twice the reference keeps the canvas at reference size, scale 2.
  world.SetScreenSize(2560, 1440);
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 2);
  EXPECT_EQ(canvas.GetComponent<Canvas>()->size(), (Vector2{1280, 720}));
  // A wider screen widens the canvas (width and height weigh half each).
  world.SetScreenSize(2560, 720);
  // The width is 2 times the reference and the height 1 times. Equal weights give the geometric
  // mean, the square root of 2 x 1, not the average 1.5.
  EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), std::sqrt(2.0f), 1e-5);
}

TEST_F(UIFixture, RaycastFindsTheTopMostWidget) {
  auto makeCanvas = [&](const char* name, int order) -> GameObject& {
    GameObject& c = Spawn(name);
    c.AddComponent<Canvas>().sortingOrder = order;
    return c;
  };
  auto widget = [&](GameObject& parent, const char* name, Vector2 pos, bool button) -> GameObject& {
    GameObject& go = Spawn(name, {}, &parent.transform());
    // Anchored at the canvas corner with a centred pivot, a widget at 100,100 covers 50 to 150 on
    // both axes. A, B and Cover therefore lie exactly over one another.
    go.AddComponent<UIRect>().SetAnchoredRect({0, 0}, pos, {100, 100});
    go.AddComponent<Image>();
    if (button) go.AddComponent<Button>();
    return go;
  };
  GameObject& high = makeCanvas("Hud", 5);
  GameObject& low = makeCanvas("Menu", 0);  // created later, but sorted below
  GameObject& a = widget(low, "A", {100, 100}, true);
  GameObject& b = widget(high, "B", {100, 100}, true);
  GameObject& label = Spawn("Label", {}, &b.transform());
  label.AddComponent<Text>();  // fills B: hitting it reaches B

  EXPECT_EQ(UI::Raycast(world, {100, 100}), b.GetComponent<Button>());
  EXPECT_EQ(UI::Raycast(world, {400, 400}), nullptr);
  b.SetActive(false);
  EXPECT_EQ(UI::Raycast(world, {100, 100}), a.GetComponent<Button>());
  b.SetActive(true);
  // The group stays for the rest of the test and keeps B out of the way, so the checks below
  // concern the Menu canvas alone.
  high.AddComponent<CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(UI::Raycast(world, {100, 100}), a.GetComponent<Button>());

  // Within one canvas a later sibling draws on top: a plain panel over A blocks the tap
  // unless it is not a raycast target.
  GameObject& cover = widget(low, "Cover", {100, 100}, false);
  // Cover has no button on it or above it, so the result is null: a hit widget ends the search,
  // and A beneath it is not tried.
  EXPECT_EQ(UI::Raycast(world, {100, 100}), nullptr);
  cover.GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(UI::Raycast(world, {100, 100}), a.GetComponent<Button>());

  // Screen points are pixels: on a screen twice the reference they scale down.
  world.SetScreenSize(2560, 1440);
  // At scale 2 pixel 200,200 is canvas point 100,100, inside A. Taken unscaled it would miss,
  // since A ends at 150.
  EXPECT_EQ(UI::Raycast(world, {200, 200}), a.GetComponent<Button>());
}

TEST(UIRichText, SplitsBoldRunsAndStripsTags) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, bool>> runs;
  };
  // Tags nest by depth, so z stays bold after the inner closing tag. Each tag that is understood
  // ends a run even when the weight stays the same, which is why x, y and z are three runs. An
  // unclosed tag holds to the end.
  const Case cases[] = {
      {"plain", {{"plain", false}}},
      {"<b>Enjoying Downtown?</b>", {{"Enjoying Downtown?", true}}},
      {"a <b>b</b> c", {{"a ", false}, {"b", true}, {" c", false}}},
      {"<b>x<b>y</b>z</b>w", {{"x", true}, {"y", true}, {"z", true}, {"w", false}}},
      {"a</b>b", {{"a</b>b", false}}},  // a stray closing tag is text
      {"<b>open", {{"open", true}}},
      {"", {}},
  };
  // Reused for every case, so the parser has to replace the old contents: the empty text comes
  // right after a case that left one run and must give none.
  std::vector<Text::Run> runs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text::ParseRichText(c.text, false, runs);
    std::vector<std::pair<std::string, bool>> got;
    // A run holds a position and length in the original text, tags counted, so it is cut out of
    // c.text and not out of the stripped text.
    for (const auto& r : runs)
      got.push_back({std::string(c.text).substr(r.begin, r.length), r.bold});
    EXPECT_EQ(got, c.runs);
  }
  Text::ParseRichText("a <b>b</b>", true, runs);  // the bold flag makes every run bold
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].bold && runs[1].bold);
  EXPECT_EQ(Text::StripTags("<b>5</b> coins"), "5 coins");
}

}  // namespace
}  // namespace dt::test
