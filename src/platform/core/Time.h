#pragma once
// Frame timing of one world. The world writes it once per frame (and per fixed step) and
// hands it to what runs in it (World::time, Component::worldTime); game code reads it and
// may set timeScale (0 pauses) and targetFrameRate.
#include <chrono>
#include <cstdint>

namespace dt {

struct Time {
  float deltaTime = 0;          // scaled; fixedDeltaTime inside fixed steps
  float unscaledDeltaTime = 0;  // real seconds of the last frame
  float time = 0;               // scaled seconds since start
  float unscaledTime = 0;
  float timeSinceLevelLoad = 0;  // scaled seconds since the scene loaded
  float realtimeSinceStartup = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0;
  float maximumDeltaTime = 1.0f / 3.0f;
  std::uint64_t frameCount = 0;
  int targetFrameRate = -1;  // -1: as fast as the display allows
  bool inFixedStep = false;
};

// Source of real frame time, injected into the world.
class Clock {
 public:
  virtual ~Clock() = default;
  // Real seconds since the previous call (the first call returns the fixed start step).
  virtual double Advance() = 0;
  // True while every frame lasts a set time (headless runs, screenshots, tests): the
  // world then keeps everything else, background loads too, to the frame count.
  virtual bool fixedStep() const { return false; }
};

// Headless runs and tests: every frame lasts exactly `step` seconds.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(double step = 1.0 / 60.0) : step_(step) {}
  double Advance() override { return step_; }
  bool fixedStep() const override { return true; }
  void SetStep(double step) { step_ = step; }

 private:
  double step_;
};

// Window runs: wall-clock time between frames.
class RealClock final : public Clock {
 public:
  double Advance() override;

 private:
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

}  // namespace dt
