#pragma once
// A small world for tests: spawn objects, step frames on the fixed clock, capture the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace dt::test {

class SceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  SceneFixture() : world(std::make_unique<FixedClock>(kFrame)) {}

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

  LogCapture log;
  World world;
};

}  // namespace dt::test
