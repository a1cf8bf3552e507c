#pragma once
// The game's one seedable random generator.
#include <cstdint>

#include "platform/core/Math.h"

namespace dt {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Uniform in [a, b] (either order).
  static float Range(float a, float b);
  // Uniform integer in [a, b); returns a when b <= a.
  static int Range(int a, int b);
  // Uniform in [0, 1].
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static std::uint32_t Next();
};

}  // namespace dt
