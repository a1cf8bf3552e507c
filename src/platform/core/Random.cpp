/*
 * Produces the random numbers from one shared state. Every draw goes through Next, which advances
 * that state, so the order and number of calls decide later results. Seeding with InitState
 * restarts a repeatable sequence.
 */
#include "platform/core/Random.h"

namespace dt {
namespace {
// xoshiro128** seeded by splitmix64: small, fast and the same on every platform.
struct State {
  std::uint32_t s[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x85a308d3u};
};
State& S() {
  static State st;
  return st;
}
std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  auto split = [&seed]() {
    std::uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  };
  std::uint64_t a = split(), b = split();
  State& st = S();
  st.s[0] = static_cast<std::uint32_t>(a);
  st.s[1] = static_cast<std::uint32_t>(a >> 32);
  st.s[2] = static_cast<std::uint32_t>(b);
  // The forced low bit keeps the state from being all zero, which Next could never leave.
  st.s[3] = static_cast<std::uint32_t>(b >> 32) | 1u;
}

std::uint32_t Random::Next() {
  std::uint32_t* s = S().s;
  std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::value() {
  // A float holds 24 bits exactly, so the largest result stays just below 1.
  return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

float Random::Range(float a, float b) {
  return a + (b - a) * value();
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widening first keeps b - a from overflowing. For Range(10, 20), a draw of 2^31 gives 5 after
  // the shift, hence 15.
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(
      a + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32));
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Rejecting points outside the sphere keeps the density even.
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

}  // namespace dt
