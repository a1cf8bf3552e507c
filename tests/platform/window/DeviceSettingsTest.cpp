// The device layer following the player's settings: rebound controls, captured presses
// and the look tuning.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/window/DeviceInput.h"
#include "platform/window/DeviceSettings.h"
#include "player/camerarotate.h"
#include "player/playerrotate.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// The same size goes to the world and along with each event, so both agree on the screen that the
// coordinates refer to.
constexpr int kWidth = 1280, kHeight = 720;

// Takes SDL's own key name, such as "Space", and fills in just the scancode; the other fields stay
// zero. A name SDL doesn't know becomes SDL_SCANCODE_UNKNOWN without any error here, so a typing
// mistake shows up as a key that does nothing.
SDL_Event Key(const char* name, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = SDL_GetScancodeFromName(name);
  return e;
}

// The click position stays at 0, 0: these tests look at which button is held, not at where. A
// press lasts until a second event with `down` false is sent.
SDL_Event MouseButton(std::uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  return e;
}

// The pointer stays at 100, 100 whatever the deltas are, so a look reading can come from the
// relative motion alone.
SDL_Event MouseMotion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 100;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// Rows are found by an input they drive, so the tests don't depend on their order. A row can drive
// several inputs: "Enter" finds the one that also drives "Exit". Gives -1 when no row has the
// target.
int RowOf(std::string_view target) {
  const auto& rows = DeviceSettings::Instance().bindings().rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (std::find(rows[i].targets.begin(), rows[i].targets.end(), target) != rows[i].targets.end())
      return i;
  return -1;
}

// Feeds handmade events straight to the device, past SDL's queue; the Step that follows lets the
// input system take them in before Input is read. The settings are one shared instance, so they
// are reset on both sides of a test.
class DeviceSettingsTest : public SceneFixture {
 protected:
  DeviceSettingsTest() {
    // Reset comes before the device is made, so it starts from the default bindings and look
    // values.
    DeviceSettings::Reset();
    world.SetScreenSize(kWidth, kHeight);
    auto owned = std::make_unique<DeviceInput>(world);
    // Taken before the move below empties `owned`; from then on the input system owns the device
    // and this pointer just borrows it.
    device = owned.get();
    device->Start();
    world.System<InputSystem>().AddDevice(std::move(owned));
  }
  // Keeps a test's rebound keys and sensitivities from leaking into whichever test runs next in
  // the process.
  ~DeviceSettingsTest() override { DeviceSettings::Reset(); }
  void Send(const SDL_Event& e) { device->HandleEvent(e, kWidth, kHeight); }
  // One key tapped; whether `button` read as held in that frame.
  bool KeyFires(const char* key, std::string_view button) {
    Send(Key(key, true));
    Step();
    const bool held = Input::GetButton(button);
    // The release gets a frame of its own, so the next call finds the key up and its press is a
    // new one.
    Send(Key(key, false));
    Step();
    return held;
  }

  DeviceInput* device = nullptr;
};

TEST_F(DeviceSettingsTest, AReboundKeyFiresItsInputAndTheOldOneNoLonger) {
  DeviceSettings& s = DeviceSettings::Instance();
  // Space must work first, or its silence after the rebinding would prove nothing.
  ASSERT_TRUE(KeyFires("Space", "Jump"));
  ASSERT_TRUE(s.bindings().Set({RowOf("Jump"), BindDevice::Keyboard, 0},
                               {static_cast<int>(SDL_SCANCODE_J)}));
  s.BindingsChanged();
  EXPECT_TRUE(KeyFires("J", "Jump"));
  EXPECT_FALSE(KeyFires("Space", "Jump"));

  // A rebound pair drives its axis; a merged row drives both of its inputs.
  ASSERT_TRUE(
      s.bindings().Set({RowOf("Horizontal"), BindDevice::Keyboard, 0},
                       {static_cast<int>(SDL_SCANCODE_K), static_cast<int>(SDL_SCANCODE_L)}));
  ASSERT_TRUE(s.bindings().Set({RowOf("Enter"), BindDevice::Keyboard, 0},
                               {static_cast<int>(SDL_SCANCODE_T)}));
  // One call after both edits is enough; it has to come before the keys are sent.
  s.BindingsChanged();
  // K is the first code of the pair and so the negative side: held alone it reads as -1.
  Send(Key("K", true));
  Send(Key("T", true));
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  EXPECT_TRUE(Input::GetButton("Enter"));
  EXPECT_TRUE(Input::GetButton("Exit"));
}

TEST_F(DeviceSettingsTest, ACapturedPressGoesNoFurtherAndEscapeGivesUp) {
  DeviceSettings& s = DeviceSettings::Instance();
  s.BeginCapture(BindDevice::Keyboard);
  // Space still has its default binding to Jump here, so a false result means that the capture
  // swallowed the press.
  EXPECT_FALSE(KeyFires("Space", "Jump"));
  // The code waits in the settings until it is taken, even though the key has been released by
  // now. The capture itself ended with the press.
  EXPECT_EQ(s.TakeCaptured(), static_cast<int>(SDL_SCANCODE_SPACE));
  EXPECT_FALSE(s.capturing());

  // Escape cancels and is not seen as a back press.
  s.BeginCapture(BindDevice::Mouse);
  // The capture waits for a mouse button, yet Escape on the keyboard ends it: giving up works
  // whichever device is being bound.
  Send(Key("Escape", true));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(s.capturing());
  // A cancelled capture leaves an empty optional, not Escape's scancode.
  EXPECT_FALSE(s.TakeCaptured());
  Send(Key("Escape", false));

  // A mouse button being bound fires nothing.
  s.BeginCapture(BindDevice::Mouse);
  Send(MouseButton(SDL_BUTTON_LEFT, true));
  Step();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_EQ(s.TakeCaptured(), SDL_BUTTON_LEFT);
  // Released, with a frame to itself, so that the press below counts as a new one.
  Send(MouseButton(SDL_BUTTON_LEFT, false));
  Step();
  // Capturing is over: the next press fires again.
  Send(MouseButton(SDL_BUTTON_LEFT, true));
  Step();
  EXPECT_TRUE(Input::GetButton("Fire1"));
}

TEST_F(DeviceSettingsTest, MouseLookFollowsTheSensitivityAimedOrNotAndInvertY) {
  // Read from the settings so that the expected values keep up with the tuning. With a hip
  // sensitivity of 2, 10 pixels give 20 * perPixel; aimed at 0.5 they give 5 * perPixel.
  const float perPixel = Application::settings().mouseLookPerPixel;
  struct Case {
    float hip, aimed;
    bool invert, aiming;
    float x, y;  // Mouse X and Y for 10 pixels right and 10 up
  } cases[] = {
      {1, 1, false, false, 10 * perPixel, 10 * perPixel},
      {2, 0.5f, false, false, 20 * perPixel, 20 * perPixel},
      {2, 0.5f, false, true, 5 * perPixel, 5 * perPixel},
      {1, 1, true, false, 10 * perPixel, -10 * perPixel},
      {3, 1, true, false, 30 * perPixel, -30 * perPixel},
  };
  for (const Case& c : cases) {
    // A reference into the live settings: the new values count from the next events on, with no
    // call to announce them.
    DeviceSettings::Look& look = DeviceSettings::Instance().look;
    look.mouseHip = c.hip;
    look.mouseAimed = c.aimed;
    look.invertY = c.invert;
    // The right button goes down ahead of the motion in the same frame, so this motion is already
    // read at the aimed sensitivity.
    if (c.aiming) Send(MouseButton(SDL_BUTTON_RIGHT, true));
    Send(MouseMotion(10, -10));  // SDL counts y downwards
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), c.x, 1e-5f) << c.hip << " " << c.aiming;
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), c.y, 1e-5f) << c.hip << " " << c.invert;
    // Ends the aiming and lets a frame without motion pass, so nothing carries over into the next
    // case.
    if (c.aiming) Send(MouseButton(SDL_BUTTON_RIGHT, false));
    Step();
  }
}

// A pad plugged in as SDL's virtual game controller: its sticks and buttons set by hand.
class VirtualPad {
 public:
  // Each stage that succeeds leaves its mark in a member, so the destructor undoes just what was
  // done. A failure at any stage leaves `joystick_` null.
  VirtualPad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    init_ = true;
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  // Undone in reverse: the joystick is closed before its device is detached, and the subsystem
  // goes last.
  ~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    if (init_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // To be checked before Axis or Button, which use the joystick without looking.
  bool ok() const { return joystick_ != nullptr; }
  // Hands SDL's pending events (the pad's arrival) to `device`.
  void Deliver(DeviceInput& device) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) device.HandleEvent(e, kWidth, kHeight);
  }
  // `v` runs from -1 to 1; beyond that the product no longer fits a Sint16. 0.5 becomes 16383, a
  // hair under half, so the readings are compared with a tolerance. The update makes SDL take the
  // value over at once.
  void Axis(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(v * 32767));
    SDL_JoystickUpdate();
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    SDL_JoystickUpdate();
  }

 private:
  bool init_ = false;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(DeviceSettingsTest, ThePadFollowsItsDeadZoneSensitivityAndBindings) {
  VirtualPad pad;
  if (!pad.ok()) GTEST_SKIP() << "no virtual pad: " << SDL_GetError();
  // The device learns of the pad from its arrival event, so this comes before any stick or button
  // is used.
  pad.Deliver(*device);
  DeviceSettings& s = DeviceSettings::Instance();
  struct Case {
    float deadZone, look;
    bool invert;
    float tilt;  // of the right stick, right and down alike
    float x, y;  // Mouse X and Y read
  } cases[] = {
      {0.15f, 1, false, 0.1f, 0, 0},  // inside the dead zone
      {0.5f, 1, false, 0.4f, 0, 0},
      {0, 1, false, 0.5f, 0.5f * DeviceBindings::kStickLookRate,
       -0.5f * DeviceBindings::kStickLookRate},
      {0, 2, false, 0.5f, DeviceBindings::kStickLookRate, -DeviceBindings::kStickLookRate},
      {0, 1, true, 0.5f, 0.5f * DeviceBindings::kStickLookRate,
       0.5f * DeviceBindings::kStickLookRate},
  };
  // SDL counts a stick's y downwards, so a tilt of 0.5 right and down gives half the rate in X and
  // minus half in Y. Inverting flips Y alone, and a look of 2 doubles both.
  for (const Case& c : cases) {
    s.look.padDeadZone = c.deadZone;
    s.look.padLook = c.look;
    s.look.invertY = c.invert;
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, c.tilt);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, c.tilt);
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), c.x, 1e-3f) << c.deadZone << " " << c.look;
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), c.y, 1e-3f) << c.deadZone << " " << c.invert;
  }
  // Centred again, so the sticks add nothing while the buttons are tested.
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);

  // A pad button being bound fires nothing; bound, it fires its input.
  s.BeginCapture(BindDevice::Pad);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Step();
  EXPECT_FALSE(Input::GetButton("Reload"));
  const std::optional<int> code = s.TakeCaptured();
  // Stops the test when nothing was captured, before `*code` is read below.
  ASSERT_EQ(code, static_cast<int>(SDL_CONTROLLER_BUTTON_START));
  ASSERT_TRUE(s.bindings().Set({RowOf("Reload"), BindDevice::Pad, 0}, {*code}));
  s.BindingsChanged();
  // START has been held since the capture. Once bound it reads as held without a fresh press.
  Step();
  EXPECT_TRUE(Input::GetButton("Reload"));
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  // START goes up and X down within one frame: with START bound in its place, X must not fire
  // Reload.
  pad.Button(SDL_CONTROLLER_BUTTON_X, true);
  Step();
  EXPECT_FALSE(Input::GetButton("Reload"));
}

// The look components turn by what the device reports: further with a higher sensitivity,
// the other way with Y inverted.
TEST_F(DeviceSettingsTest, TheLookComponentsTurnByTheSensitivityAndInvertedYTheOtherWay) {
  struct Case {
    float hip;
    bool invert;
  } cases[] = {{1, false}, {2, false}, {1, true}};
  float yaw[3], pitch[3];
  // Each case gets a new body and camera, so its angles start afresh instead of adding to those of
  // the case before.
  for (int i = 0; i < 3; ++i) {
    DeviceSettings::Look& look = DeviceSettings::Instance().look;
    look.mouseHip = cases[i].hip;
    look.invertY = cases[i].invert;
    GameObject& body = Spawn("body" + std::to_string(i));
    auto& turn = body.AddComponent<playerrotate>();
    auto& tilt =
        Spawn("camera" + std::to_string(i), {}, &body.transform()).AddComponent<camerarotate>();
    // Without the sway the pitch comes from the mouse alone.
    tilt.idleSway = 0;
    Step();
    Send(MouseMotion(4, -4));
    Step();
    yaw[i] = turn.rotationX;
    pitch[i] = tilt.rotationY;
    // Switches off the camera too, as the body's child, so this pair no longer turns with the next
    // case's motion.
    body.SetActive(false);
    Step();
  }
  EXPECT_GT(yaw[0], 0);
  EXPECT_GT(pitch[0], 0);
  EXPECT_NEAR(yaw[1], 2 * yaw[0], 1e-3f);
  // Inverting Y must leave the yaw as it was; for the pitch just the changed sign is checked.
  EXPECT_NEAR(yaw[2], yaw[0], 1e-3f);
  EXPECT_LT(pitch[2], 0);
}

}  // namespace
}  // namespace dt::test
