#pragma once
// `downtown --bench`: the game's own benchmark. Plays each level of the gameplay scene
// headless on the fixed clock and times the simulation, times scene loads and settings
// store writes, and prints one table. Timings go to the table, never into tests.
#include <cstdint>
#include <random>

#include "app/CommandLine.h"

namespace dt {

class World;

// Seeded random play through the virtual joystick: sticks, look deltas and button taps
// that change every few frames. Stands in for a scripted autopilot; the soak test uses
// it too.
class RandomPlayer {
 public:
  explicit RandomPlayer(std::uint64_t seed) : rng_(seed) {}
  // Queues the next frame's input on the world's scripted device. Call once a frame.
  void Drive(World& world);

 private:
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::mt19937_64 rng_;
  long frame_ = 0;
  long nextMove_ = 0, nextLook_ = 0, fireUntil_ = -1;
};

// Runs the benchmark for `cl` (--level: one level; --frames: frames a level, default 3600;
// --seed; --data-dir: the directory in which a private, removed-afterwards store is made
// and timed, default the temporary directory; saved progress there is never touched).
// Returns the process exit code.
int RunBench(const CommandLine& cl);

}  // namespace dt
