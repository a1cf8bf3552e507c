#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "platform/window/DeviceBindings.h"
#include "platform/window/DeviceInput.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

SDL_Event Key(const char* name, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = SDL_GetScancodeFromName(name);
  return e;
}

// (x, y) in window points, origin top left, as SDL reports them.
SDL_Event MouseButton(std::uint8_t button, bool down, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class DeviceInputFixture : public SceneFixture {
 protected:
  DeviceInputFixture() {
    world.SetScreenSize(kWidth, kHeight);
    auto owned = std::make_unique<DeviceInput>(world);
    device = owned.get();
    device->Start();
    world.System<InputSystem>().AddDevice(std::move(owned));
  }
  void Send(const SDL_Event& e) { device->HandleEvent(e, kWidth, kHeight); }

  DeviceInput* device = nullptr;
};

TEST(DeviceBindings, EveryNameIsOneTheGameKnows) {
  LogCapture log;
  std::set<std::string> bound;
  for (const KeyBinding& b : DeviceBindings::Keys()) {
    EXPECT_NE(SDL_GetScancodeFromName(b.key), SDL_SCANCODE_UNKNOWN) << b.key;
    EXPECT_TRUE(Input::FindButton(b.button).valid()) << b.button;
    bound.insert(b.button);
  }
  for (const KeyAxisBinding& b : DeviceBindings::KeyAxes()) {
    EXPECT_NE(SDL_GetScancodeFromName(b.negative), SDL_SCANCODE_UNKNOWN) << b.negative;
    EXPECT_NE(SDL_GetScancodeFromName(b.positive), SDL_SCANCODE_UNKNOWN) << b.positive;
    EXPECT_TRUE(Input::FindAxis(b.axis).valid()) << b.axis;
    bound.insert(b.axis);
  }
  for (const MouseButtonBinding& b : DeviceBindings::MouseButtons()) bound.insert(b.button);
  for (const PadButtonBinding& b : DeviceBindings::PadButtons()) {
    EXPECT_NE(SDL_GameControllerGetButtonFromString(b.padButton), SDL_CONTROLLER_BUTTON_INVALID)
        << b.padButton;
    EXPECT_TRUE(Input::FindButton(b.button).valid()) << b.button;
  }
  for (const PadAxisBinding& b : DeviceBindings::PadAxes())
    EXPECT_NE(SDL_GameControllerGetAxisFromString(b.padAxis), SDL_CONTROLLER_AXIS_INVALID)
        << b.padAxis;
  // Mouse look drives the look axes.
  bound.insert("Mouse X");
  bound.insert("Mouse Y");
  // Every named input of the game is reachable from the keyboard and mouse.
  for (const char* name : DeviceBindings::ButtonNames()) EXPECT_TRUE(bound.count(name)) << name;
  for (const char* name : DeviceBindings::AxisNames()) EXPECT_TRUE(bound.count(name)) << name;
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(DeviceInputFixture, KeysAndMouseDriveTheNamedInputs) {
  struct Case {
    const char* key;
    const char* input;
    float value;
  };
  const Case cases[] = {{"W", "Vertical", 1},     {"S", "Vertical", -1},
                        {"A", "Horizontal", -1},  {"D", "Horizontal", 1},
                        {"Up", "Vertical", 1},    {"Space", "Jump", 1},
                        {"R", "Reload", 1},       {"Left Shift", "Fire2", 1},
                        {"G", "ThrowGrenade", 1}, {"E", "Enter", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Send(Key(c.key, true));
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(c.input), c.value);
    Send(Key(c.key, false));
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(c.input), 0);
  }
  // Opposite keys cancel.
  Send(Key("A", true));
  Send(Key("D", true));
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  Send(Key("A", false));
  Send(Key("D", false));

  Send(MouseButton(SDL_BUTTON_LEFT, true));
  Send(MouseButton(SDL_BUTTON_RIGHT, true));
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButton("Aim"));
  Send(MouseButton(SDL_BUTTON_LEFT, false));
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetButton("Aim"));

  // Mouse motion is look, per frame: right and up are positive.
  const float mouseScale = Application::settings().mouseLookPerPixel;
  Send(MouseMotion(10, 10, 30, -20));
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 30 * mouseScale);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 20 * mouseScale);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0);
}

TEST_F(DeviceInputFixture, ATapBetweenTwoFramesIsStillSeenAndFocusLossLetsGo) {
  Send(Key("Space", true));
  Send(Key("Space", false));
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Step();
  EXPECT_FALSE(Input::GetButton("Jump"));

  Send(Key("W", true));
  Send(MouseButton(SDL_BUTTON_RIGHT, true));
  Step();
  EXPECT_TRUE(Input::GetButton("Aim"));
  device->ReleaseAll();
  Step();
  EXPECT_FALSE(Input::GetButton("Aim"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

class DeviceUiFixture : public DeviceInputFixture {
 protected:
  DeviceUiFixture() {
    GameObject& canvas = Spawn("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& play = Spawn("Play", {}, &canvas.transform());
    // 200 x 100 canvas units centred at (640, 360): on screen x 540..740, y 310..410.
    play.AddComponent<UIRect>().SetAnchoredRect({0.5f, 0.5f}, {0, 0}, {200, 100});
    play.AddComponent<Image>();
    button = &play.AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(DeviceUiFixture, ClicksReachButtonsAndNotTheGame) {
  // Window y runs down: y 360 is the middle of the screen.
  Send(MouseMotion(640, 360, 0, 0));
  Step();
  EXPECT_EQ(button->state(), SelectionState::Highlighted);
  Send(MouseButton(SDL_BUTTON_LEFT, true, 640, 360));
  Step();
  EXPECT_EQ(button->state(), SelectionState::Pressed);
  EXPECT_FALSE(Input::GetButton("Fire1"));  // the press went to the button
  EXPECT_EQ(clicks, 0);
  Send(MouseButton(SDL_BUTTON_LEFT, false, 640, 360));
  Step();
  EXPECT_EQ(clicks, 1);

  // Released away from the button: no click.
  Send(MouseButton(SDL_BUTTON_LEFT, true, 640, 360));
  Send(MouseButton(SDL_BUTTON_LEFT, false, 100, 100));
  Step();
  EXPECT_EQ(clicks, 1);
  Send(MouseMotion(100, 100, 0, 0));
  Step();
  EXPECT_EQ(button->state(), SelectionState::Normal);

  // A disabled button takes no click; a press off the interface fires.
  button->interactable = false;
  Send(MouseButton(SDL_BUTTON_LEFT, true, 640, 360));
  Send(MouseButton(SDL_BUTTON_LEFT, false, 640, 360));
  Step();
  EXPECT_EQ(clicks, 1);
  Send(MouseButton(SDL_BUTTON_LEFT, true, 100, 100));
  Step();
  EXPECT_TRUE(Input::GetButton("Fire1"));
}

TEST_F(DeviceUiFixture, TapsPressButtonsAndTheLeftThumbDrivesTheStick) {
  // Finger coordinates are 0..1 from the top left.
  Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(clicks, 1);

  Send(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.8f));
  Step();
  EXPECT_TRUE(device->stick().visible);
  // Pushed right and up by 300 pixels each, beyond the stick's reach: full tilt, clamped.
  Send(Finger(SDL_FINGERMOTION, 1, 0.1f + 300.0f / kWidth, 0.8f - 300.0f / kHeight));
  Step();
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1 / std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1 / std::sqrt(2.0f), 1e-3);
  // A second finger on the right looks around.
  Send(Finger(SDL_FINGERDOWN, 2, 0.8f, 0.2f));
  Send(Finger(SDL_FINGERMOTION, 2, 0.8f + 10.0f / kWidth, 0.2f));
  Step();
  // A finger drags far fewer pixels for a turn than a mouse moves: it has its own scale.
  EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 10 * Application::settings().touchLookPerPixel, 1e-3);
  Send(Finger(SDL_FINGERUP, 1, 0.6f, 0.3f));
  Step();
  EXPECT_FALSE(device->stick().visible);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

// Where an on-screen button's centre is, as finger coordinates (0..1 from the top left).
Vector2 FingerAt(const char* label) {
  for (const TouchButtonBinding& b : DeviceBindings::TouchButtons())
    if (std::string_view(b.label) == label)
      return {(kWidth - b.fromRight * kHeight) / kWidth, 1 - b.fromBottom};
  ADD_FAILURE() << "no on-screen button " << label;
  return {};
}

TEST_F(DeviceInputFixture, OnScreenButtonsHoldTheirButtonsWhileAPlayerIsInPlay) {
  const Vector2 fire = FingerAt("Fire"), car = FingerAt("Car");
  // In the menus (no player) a finger there looks around instead.
  Send(Finger(SDL_FINGERDOWN, 3, fire.x, fire.y));
  Step();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_TRUE(device->touchButtons().empty());
  Send(Finger(SDL_FINGERUP, 3, fire.x, fire.y));

  GameObject& player = Spawn("Player");
  player.SetTag("Player");
  Step(12);  // the device looks for the player every few frames
  ASSERT_EQ(device->touchButtons().size(), DeviceBindings::TouchButtons().size());
  Send(Finger(SDL_FINGERDOWN, 4, fire.x, fire.y));
  Send(Finger(SDL_FINGERDOWN, 5, car.x + 0.01f, car.y));  // a little off centre still hits
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButton("Enter"));
  EXPECT_TRUE(Input::GetButton("Exit"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0);
  int held = 0;
  for (const TouchButtonView& v : device->touchButtons()) held += v.held ? 1 : 0;
  EXPECT_EQ(held, 2);
  // Sliding off keeps the hold; lifting the finger lets go.
  Send(Finger(SDL_FINGERMOTION, 4, fire.x - 0.2f, fire.y));
  Step();
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Send(Finger(SDL_FINGERUP, 4, fire.x - 0.2f, fire.y));
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetButton("Enter"));

  // The player leaves play (gets into a car, dies): the buttons go and let go.
  player.SetActive(false);
  Step(12);
  EXPECT_TRUE(device->touchButtons().empty());
  EXPECT_FALSE(Input::GetButton("Enter"));
  player.SetActive(true);
  Step(12);
  EXPECT_FALSE(device->touchButtons().empty());
  // A key press means the keyboard is in use: the buttons hide.
  Send(Key("W", true));
  Step();
  EXPECT_TRUE(device->touchButtons().empty());
}

// Mouse look in a window: a click into the view takes the mouse while a player is in play,
// without firing; Escape, a pause and a focus loss give it back.
TEST_F(DeviceInputFixture, AClickIntoTheViewTakesTheMouseForLookingUntilLetGo) {
  auto click = [&] {
    Send(MouseButton(SDL_BUTTON_LEFT, true, 640, 360));
    Step();
    const bool fired = Input::GetButtonDown("Fire1");
    Send(MouseButton(SDL_BUTTON_LEFT, false, 640, 360));
    Step();
    return fired;
  };
  EXPECT_TRUE(click()) << "in the menus a click is just a click";
  EXPECT_FALSE(device->mouseCaptured());

  GameObject& player = Spawn("Player");
  player.SetTag("Player");
  Step(12);  // the device looks for the player every few frames
  EXPECT_FALSE(click()) << "the click that takes the mouse fires no shot";
  EXPECT_TRUE(device->mouseCaptured());
  EXPECT_TRUE(click()) << "then the button fires";
  Send(MouseMotion(640, 360, 40, 0));
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 40 * Application::settings().mouseLookPerPixel);

  Send(Key("Escape", true));
  Send(Key("Escape", false));
  Step();
  EXPECT_FALSE(device->mouseCaptured()) << "Escape";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "and the game still sees its back key";

  click();
  ASSERT_TRUE(device->mouseCaptured());
  world.time().timeScale = 0;
  Step();
  EXPECT_FALSE(device->mouseCaptured()) << "a paused game needs the pointer for its panel";
  EXPECT_TRUE(click()) << "and no click takes it while paused";
  world.time().timeScale = 1;

  click();
  ASSERT_TRUE(device->mouseCaptured());
  device->ReleaseAll();
  EXPECT_FALSE(device->mouseCaptured()) << "focus loss";
}

TEST_F(DeviceInputFixture, DraggingASliderSetsItsValue) {
  GameObject& canvas = Spawn("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& go = Spawn("Volume", {}, &canvas.transform());
  // x 440..840 on screen.
  go.AddComponent<UIRect>().SetAnchoredRect({0.5f, 0.5f}, {0, 0}, {400, 40});
  go.AddComponent<Image>();
  Slider& slider = go.AddComponent<Slider>();
  Send(MouseButton(SDL_BUTTON_LEFT, true, 540, 360));
  Step();
  EXPECT_NEAR(slider.value(), 0.25f, 1e-3);
  Send(MouseMotion(940, 360, 400, 0));  // past the end
  Step();
  EXPECT_FLOAT_EQ(slider.value(), 1);
  Send(MouseButton(SDL_BUTTON_LEFT, false, 940, 360));
  Step();
  EXPECT_FLOAT_EQ(slider.value(), 1);
}

}  // namespace
}  // namespace dt::test
