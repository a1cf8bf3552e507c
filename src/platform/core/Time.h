#pragma once
// Frame timing. The world writes these once per frame (and per fixed step); game code
// reads them and may set timeScale (0 pauses) and targetFrameRate.
#include <chrono>
#include <cstdint>

namespace dt {

struct Time {
  static inline float deltaTime = 0;          // scaled; fixedDeltaTime inside fixed steps
  static inline float unscaledDeltaTime = 0;  // real seconds of the last frame
  static inline float time = 0;               // scaled seconds since start
  static inline float unscaledTime = 0;
  static inline float timeSinceLevelLoad = 0;  // scaled seconds since the scene loaded
  static inline float realtimeSinceStartup = 0;
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline std::uint64_t frameCount = 0;
  static inline int targetFrameRate = -1;  // -1: as fast as the display allows
  static inline bool inFixedStep = false;

  // Puts every value back to its start-up state (new world, tests).
  static void Reset();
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
