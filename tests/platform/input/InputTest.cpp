/*
 * Tests the path from input events to what game code reads through Input. Scripts are parsed from
 * JSON text with comments, played by a ScriptedInput device inside the InputSystem, smoothed for
 * axes and reported frame by frame for buttons. A recording made during one run is turned back
 * into script text and played in a second world to compare the two. Step() or Tick() moves the
 * input on by one frame, so the tests set input first and read it after stepping.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/ui/Button.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class InputFixture : public SceneFixture {
 protected:
  // Adds a script device playing `text` (which must parse).
  ScriptedInput& Play(const std::string& text) {
    // A failed parse is reported without ending the test, so an empty script stands in and the
    // pointer is never dereferenced while it holds nothing.
    std::string error;
    auto script = InputScript::Parse(text, &error);
    EXPECT_TRUE(script) << error;
    auto& dev = world.System<InputSystem>().AddDevice(
        std::make_unique<ScriptedInput>(world, script ? std::move(*script) : InputScript{}));
    // AddDevice takes ownership and returns a general device reference. The cast is sound because
    // the device was created as a ScriptedInput just above.
    return static_cast<ScriptedInput&>(dev);
  }
};

TEST_F(InputFixture, AxisMovesTowardsTheRawValueAndSnapsOnReverse) {
  static const InputAxis kH = Input::Axis("Horizontal");
  // The largest change of a smoothed axis in one frame at 60 frames a second.
  const float perFrame = VirtualJoystick::kSensitivity / 60;
  SetAxis("Horizontal", 1);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw(kH), 1);
  EXPECT_NEAR(Input::GetAxis(kH), perFrame, 1e-5);
  Step(4);
  // One step before and four now make five frames of movement, here read by name instead of by
  // handle to show both agree.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 5 * perFrame, 1e-5);
  Step(30);
  EXPECT_FLOAT_EQ(Input::GetAxis(kH), 1);  // never overshoots

  SetAxis("Horizontal", -0.5f);  // reversing passes through 0 at once
  Step();
  // The axis stood at 1. Moving back gradually would leave it at 1 - perFrame; landing on
  // -perFrame shows that it was reset to 0 and then moved one step.
  EXPECT_NEAR(Input::GetAxis(kH), -perFrame, 1e-5);
  Step(30);
  EXPECT_FLOAT_EQ(Input::GetAxis(kH), -0.5f);
  SetAxis("Horizontal", 0);  // released: falls back by gravity
  Step(2);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw(kH), 0);
  // Release uses a different rate, gravity: two frames bring the value from -0.5 towards 0 by 2 *
  // kGravity / 60.
  EXPECT_NEAR(Input::GetAxis(kH), -0.5f + 2 * VirtualJoystick::kGravity / 60, 1e-5);

  // Mouse axes are deltas: read as given.
  SetAxis("Mouse X", 4.5f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.5f);
  // A held button reads 1 as an axis (the fire button doubles as an aim axis).
  Press("Fire1", 10);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Fire1"), 1);
  // The raw value jumps to 1, but the smoothed one climbs step by step just as for a real axis.
  EXPECT_NEAR(Input::GetAxis("Fire1"), perFrame, 1e-5);
}

TEST_F(InputFixture, ButtonDownAndUpOnlyInTheirFrame) {
  static const InputButton kJump = Input::Button("Jump");
  Press("Jump", 3);
  std::vector<std::string> seen;
  for (int f = 0; f < 6; ++f) {
    Step();
    seen.push_back(std::string(Input::GetButtonDown(kJump) ? "down " : "") +
                   (Input::GetButton(kJump) ? "held" : "") +
                   (Input::GetButtonUp(kJump) ? "up" : ""));
  }
  // A press of three frames is held in exactly three. "down" shares the first of them, while "up"
  // comes in the fourth, when the button no longer counts as held.
  EXPECT_EQ(seen, (std::vector<std::string>{"down held", "held", "held", "up", "", ""}));
}

// Queues an axis event on each of 3000 frames, with one button press far ahead in between.
// Dropping events that were already applied must keep the list short without losing or shifting
// the ones still to come.
TEST_F(InputFixture, EventsQueuedEveryFrameKeepAShortListAndStillApplyOnTheirFrame) {
  static const InputAxis kHorizontal = Input::Axis("Horizontal");
  static const InputButton kJump = Input::Button("Jump");
  ScriptedInput& script = world.System<InputSystem>().script();
  int firstHeld = -1, heldFrames = 0;
  for (int f = 0; f < 3000; ++f) {
    ScriptEvent e;
    e.action = ScriptEvent::Action::Axis;
    e.axis = kHorizontal;
    // The sign flips each frame, so an event applied one frame late or skipped shows up as a wrong
    // value straight away.
    e.value = f % 2 ? 1.0f : -1.0f;
    script.Queue(e);
    if (f == 2500) {  // due long after, while applied events are dropped around it
      ScriptEvent press;
      press.action = ScriptEvent::Action::Press;
      press.button = kJump;
      // Event frames count from the moment of queueing: queued at f = 2500 with frame 400, the
      // press lands at f = 2900. The release at 402 leaves the button held at 2900 and 2901, hence
      // two frames.
      press.frame = 400;
      ScriptEvent release = press;
      release.action = ScriptEvent::Action::Release;
      release.frame = 402;
      script.Queue(press);
      script.Queue(release);
    }
    Step();
    ASSERT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), e.value) << f;
    if (Input::GetButton(kJump)) {
      if (firstHeld < 0) firstHeld = f;
      ++heldFrames;
    }
  }
  EXPECT_EQ(firstHeld, 2900);
  EXPECT_EQ(heldFrames, 2);
  // About 3000 events went in, so a list that kept them all would be far over this bound.
  EXPECT_LT(script.keptEvents(), 1200u);
}

// "Horizonal" is misspelt on purpose. Reads of a bad name give 0 or false and carry on, and the
// message appears once although the name is looked up six times here, by GetAxis and by Axis. A
// known name used as the wrong kind gets its own message.
TEST_F(InputFixture, UnknownNamesAreReportedOncePerName) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0);
    EXPECT_FALSE(Input::GetButtonDown("Horizontal"));
  }
  EXPECT_FALSE(Input::Axis("Horizonal").valid());
  EXPECT_EQ(log.Count("Input: unknown axis 'Horizonal'"), 1);
  EXPECT_EQ(log.Count("Input: 'Horizontal' is an axis, not a button"), 1);
  EXPECT_TRUE(Input::Axis("Jump").valid());  // buttons read as axes too
}

TEST(InputScript, BadScriptsNameTheLineEntryAndProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The expected text is a part of the full message. Lines count from 1 and events from 0, so the
  // entry on the third line of the fourth case is events[1]. Cases without a line number in their
  // text check the wording alone.
  const Case cases[] = {
      {"{\"events\": [\n  {\"frame\": 1, \"tap\": \"Jump\"},\n  {\"frame\": 2 \"tap\": "
       "\"Jump\"}\n]}",
       "input script:3: not valid JSON: syntax error"},
      {"[]", "input script: expected {\"events\": [ ... ]}"},
      {R"({"events": [], "speed": 2})", "unknown field 'speed'"},
      {"{\"events\": [\n  {\"frame\": 1, \"tap\": \"Jump\"},\n  {\"frame\": 5, \"tap\": "
       "\"Jmp\"}\n]}",
       "input script:3: events[1]: unknown button 'Jmp' (buttons: Jump, Crouch"},
      {R"({"events": [{"tap": "Jump"}]})", "events[0]: needs a \"frame\" or a \"time\""},
      {R"({"events": [{"frame": 1, "time": 2, "tap": "Jump"}]})",
       "give \"frame\" or \"time\", not both"},
      {R"({"events": [{"frame": -1, "tap": "Jump"}]})",
       "\"frame\" must be a whole number, 0 or more"},
      {R"({"events": [{"frame": 1.5, "tap": "Jump"}]})", "\"frame\" must be a whole number"},
      {R"({"events": [{"time": -0.5, "tap": "Jump"}]})", "\"time\" must be a number of seconds"},
      {R"({"events": [{"frame": 1}]})", "needs an action: axis, press, release"},
      {R"({"events": [{"frame": 1, "press": "Jump", "tap": "Fire1"}]})",
       "one action per event: both \"press\" and \"tap\""},
      {R"({"events": [{"frame": 1, "tap": "Jump", "hold": 3}]})", "unknown field 'hold'"},
      {R"({"events": [{"frame": 1, "tap": "Jump", "value": 1}]})",
       "\"value\" belongs to axis events, not to \"tap\""},
      {R"({"events": [{"frame": 1, "press": "Vertical"}]})", "'Vertical' is an axis, not a button"},
      {R"({"events": [{"frame": 1, "press": 3}]})", "\"press\" must be a button name"},
      {R"({"events": [{"frame": 1, "axis": "Sideways", "value": 1}]})", "unknown axis 'Sideways'"},
      {R"({"events": [{"frame": 1, "axis": "Vertical"}]})",
       "axis 'Vertical' needs a number \"value\""},
      {R"({"events": [{"frame": 1, "axis": "Vertical", "value": 2}]})",
       "value 2 of axis 'Vertical' is outside -1..1"},
      {R"({"events": [{"frame": 1, "click": ""}]})", "\"click\" must be an object path"},
      {R"({"events": [{"frame": 1, "key": "Esc"}]})",
       "unknown key name 'Esc' (keys: Escape, Return"},
      {R"({"events": [3]})", "events[0]: an event must be an object"},
      {R"({"events": [{"frame": 1, "pointerDown": [10]}]})",
       "\"pointerDown\" must be a screen point [x, y]"},
      {R"({"events": [{"frame": 1, "pointerUp": [1, "a"]}]})", "\"pointerUp\" must be a screen"},
      // A comment's quotes and brackets are not the script's: the line is still the entry's.
      {"// walk \"north\" {\n{\"events\": [\n  /* two [\n  lines */ {\"frame\": 1, \"tap\": "
       "\"Jmp\"}]}",
       "input script:4: events[0]: unknown button 'Jmp'"},
      {"{\"events\": [] / one slash}", "input script:1: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }

  // Files name themselves; a missing one says so.
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/run.json", &error));
  EXPECT_EQ(error, "/nonexistent/run.json: the input script is missing");
}

// A hand-written script says what the player does in comments; they are not events.
TEST(InputScript, CommentsAreNotEvents) {
  std::string error;
  const auto script = InputScript::Parse(
      "// Walk to the car.\n{\"events\": [\n  {\"frame\": 1, \"tap\": \"Jump\"},  // hop\n"
      "  /* then \"fire\", twice */ {\"frame\": 2, \"press\": \"Fire1\"}\n]}\n",
      &error);
  // Has to stop the test on failure, because the lines below dereference the script.
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->events.size(), 2u);
  EXPECT_EQ(script->events[0].line, 3);
  EXPECT_EQ(script->events[1].line, 4);
  EXPECT_EQ(script->events[1].action, ScriptEvent::Action::Press);
}

TEST_F(InputFixture, AScriptPlaysItsEventsAtTheirFramesAndTimes) {
  Button& play = Spawn("Play").AddComponent<Button>();
  int clicks = 0;
  play.onClick.AddListener([&] { ++clicks; });
  // The entries are not sorted by frame: 9 comes before 4, and each still plays at its own time.
  // At 60 frames a second 0.1 s is 6 frames, so "fire+" shows in the seventh entry, index 6.
  ScriptedInput& script = Play(R"({"events": [
    {"frame": 2, "axis": "Vertical", "value": 1},
    {"time": 0.1, "press": "Fire1"},
    {"frame": 9, "release": "Fire1"},
    {"frame": 4, "tap": "Jump"},
    {"frame": 5, "click": "Play"},
    {"frame": 5, "click": "Nowhere"},
    {"frame": 7, "key": "Escape"},
    {"frame": 8, "press": "Reload"},
    {"frame": 8, "release": "Reload"}
  ]})");
  std::vector<std::string> frames;
  for (int f = 0; f < 11; ++f) {
    Step();
    std::string s;
    if (Input::GetAxisRaw("Vertical") != 0) s += "V ";
    if (Input::GetButtonDown("Fire1")) s += "fire+ ";
    if (Input::GetButtonUp("Fire1")) s += "fire- ";
    if (Input::GetButtonDown("Jump")) s += "jump ";
    if (Input::GetKeyDown(KeyCode::Escape)) s += "esc ";
    if (Input::GetButtonDown("Reload")) s += "reload+ ";
    if (Input::GetButtonUp("Reload")) s += "reload- ";
    // The click count is never reset, so "clicked" stays in every entry from frame 5 on.
    if (clicks) s += "clicked ";
    frames.push_back(s);
  }
  // Reload is pressed and released on frame 8, yet "reload+" shows at 8 and "reload-" at 9. The
  // release is held over for a frame, so that a game polling once a frame sees both.
  EXPECT_EQ(frames,
            (std::vector<std::string>{"", "", "V ", "V ", "V jump ", "V clicked ",
                                      "V fire+ clicked ", "V esc clicked ", "V reload+ clicked ",
                                      "V fire- reload- clicked ", "V clicked "}));
  EXPECT_EQ(clicks, 1);
  // The click on "Nowhere" finds no object. It is logged and counted, and the events after it
  // still play.
  EXPECT_EQ(script.failedClicks(), 1);
  EXPECT_TRUE(log.ContainsError("UI click 'Nowhere': no such object"));
  EXPECT_TRUE(script.finished());
}

TEST_F(InputFixture, ARecordingReplaysTheSameInput) {
  Spawn("Menu").AddComponent<Button>();
  const char* original = R"({"events": [
    {"frame": 1, "axis": "Horizontal", "value": 0.3},
    {"frame": 2, "tap": "Jump"},
    {"frame": 3, "press": "Fire1"},
    {"frame": 3, "axis": "Mouse X", "value": -12.75},
    {"frame": 4, "click": "Menu"},
    {"frame": 6, "release": "Fire1"},
    {"frame": 6, "key": "Escape"},
    {"frame": 7, "axis": "Horizontal", "value": 0}
  ]})";
  // Plays a script for ten frames in the given world and returns the raw joystick state after each
  // tick. Recording starts before the first tick, so events of the earliest frames are caught too.
  auto run = [&](World& w, const std::string& text, bool record) {
    std::string error;
    auto script = InputScript::Parse(text, &error);
    EXPECT_TRUE(script) << error;
    InputSystem& input = w.System<InputSystem>();
    input.AddDevice(std::make_unique<ScriptedInput>(w, std::move(*script)));
    if (record) input.StartRecording();
    std::vector<JoystickState> states;
    for (int f = 0; f < 10; ++f) {
      w.Tick();
      states.push_back(input.joystick().raw());
    }
    return states;
  };
  std::vector<JoystickState> first = run(world, original, true);
  InputScript recorded = world.System<InputSystem>().recorder()->Script();
  std::string text = recorded.ToText();
  EXPECT_NE(text.find(R"({"frame": 2, "tap": "Jump"})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"frame": 4, "click": "Menu"})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"frame": 6, "key": "Escape"})"), std::string::npos) << text;
  // The value passes through text on its way to the replay. It must come back unchanged, or the
  // comparison of states at the end would fail.
  EXPECT_NE(text.find(R"("value": -12.75)"), std::string::npos) << text;

  // The second world needs its own Menu button for the recorded click to land on, and a fixed
  // clock so that both runs advance by equal steps.
  World replay(std::make_unique<FixedClock>(kFrame));
  replay.CreateObject("Menu").AddComponent<Button>();
  EXPECT_EQ(run(replay, text, false), first);
}

}  // namespace
}  // namespace dt::test
