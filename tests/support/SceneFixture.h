#pragma once
// A small world for tests: spawn objects, step frames on the fixed clock, capture the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "state/GameState.h"

namespace dt::test {

class SceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // The world (its time, audio switches, tweens) and the game state it is given are each
  // test's own, and the game's random draws start from the same seed, so no test depends on
  // the ones before.
  SceneFixture() : world(std::make_unique<FixedClock>(kFrame)) {
    world.SetService(&gameState);
    Random::InitState(kSeed);
  }
  static constexpr std::uint64_t kSeed = 1;

  // A new active root object (or child of `parent`) at `position`.
  GameObject& Spawn(const std::string& name, const Vector3& position = {},
                    Transform* parent = nullptr) {
    GameObject& go = world.CreateObject(name, parent);
    go.transform().SetPosition(position);
    return go;
  }

  // Runs `frames` frames of kFrame seconds each.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick();
  }
  // Runs frames until `seconds` of real time have passed.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

  // Holds `button` through the scripted input for `frames` frames from the next one (a tap
  // by default): GetButtonDown in the next frame, GetButtonUp `frames` frames later.
  void Press(std::string_view button, int frames = 1) {
    ScriptEvent press;
    press.action = ScriptEvent::Action::Press;
    press.button = Input::Button(button);
    ScriptEvent release = press;
    release.action = ScriptEvent::Action::Release;
    release.frame = frames;
    world.System<InputSystem>().script().Queue(press);
    world.System<InputSystem>().script().Queue(release);
  }
  // Holds `button` from the next frame until Release, as a player holds it down.
  void Hold(std::string_view button) { Press(button, 1 << 30); }
  void Release(std::string_view button) {
    ScriptEvent release;
    release.action = ScriptEvent::Action::Release;
    release.button = Input::Button(button);
    world.System<InputSystem>().script().Queue(release);
  }
  // Sets a raw axis value through the scripted input from the next frame on.
  void SetAxis(std::string_view axis, float value) {
    ScriptEvent e;
    e.action = ScriptEvent::Action::Axis;
    e.axis = Input::Axis(axis);
    e.value = value;
    world.System<InputSystem>().script().Queue(e);
  }

  LogCapture log;
  // As the application does: the game's components reach it through the world, which goes
  // first.
  GameState gameState;
  World world;
};

}  // namespace dt::test
