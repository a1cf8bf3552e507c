// W2: a floor, 200 falling boxes, 50 walking character controllers, 500 rays a step;
// 1000 fixed steps of 1/60 s.
#include <cstdio>

#include "Workloads.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Builds a floor, falling boxes, walkers and a ray caster in a fresh world for each repetition,
// times 1000 ticks, and prints the median microseconds per frame with a check line. Ticking the
// world drives the FixedUpdate methods, which leave their tallies in public fields that RunW2
// reads once the clock has been read. Random numbers come from one shared stream, so the order of
// draws is part of the scene's definition.
float Rand(float a, float b) {
  return dt::Random::Range(a, b);
}

class Walker : public dt::Component {
 public:
  void FixedUpdate() override {
    dt::Transform& t = transform();
    dt::Vector3 to = target - t.position();
    to.y = 0;
    // The distance is horizontal only, and the heading is recomputed at once so the walker keeps
    // moving in the step that reaches a target.
    if (to.magnitude() < 1) {
      ++reached;
      NewTarget();
      to = target - t.position();
      to.y = 0;
    }
    const float dt = worldTime().deltaTime;
    // A grounded walker keeps a small downward speed instead of building up gravity; in the air,
    // one step from 0 gives about -0.163.
    fall = cc->isGrounded() ? -1.0f : fall - 9.8f * dt;
    dt::Vector3 v = to.normalized() * 6.0f;
    v.y = fall;
    // Move gets a displacement, not a velocity: 6 units/s over 1/60 s is 0.1 units sideways.
    cc->Move(v * dt);
  }
  void NewTarget() { target = {Rand(-90, 90), 0, Rand(-90, 90)}; }
  // Must be set before the first tick, as FixedUpdate dereferences it unchecked.
  dt::CharacterController* cc = nullptr;
  dt::Vector3 target{};
  float fall = 0;
  long reached = 0;
};

class RayCaster : public dt::Component {
 public:
  void FixedUpdate() override {
    for (const Segment& s : rays)
      if (dt::Physics::Linecast(s.from, s.to)) ++hits;
  }
  struct Segment {
    dt::Vector3 from, to;
  };
  std::vector<Segment> rays;
  long hits = 0;
};

}  // namespace

namespace bench {

double RunW2() {
  std::vector<double> runs;
  long hits = 0, reached = 0;
  int asleep = 0;
  double meanHeight = 0;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
    // Matches the clock's frame length, so ticks and fixed steps keep pace and the expected ray
    // count holds.
    world.time().fixedDeltaTime = 1.0f / 60.0f;
    // Reseeding before any draw gives every repetition the same walkers and rays.
    dt::Random::InitState(42);
    world.System<dt::PhysicsWorld>().SetGravity({0, -9.8f, 0});

    dt::GameObject& floor = world.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<dt::BoxCollider>().size = {200, 1, 200};

    std::vector<dt::Rigidbody*> boxes;
    for (int i = 0; i < 200; ++i) {
      dt::GameObject& go = world.CreateObject("Box");
      // Two layers of 20 by 5 boxes, spaced 2 apart: i = 137 lands at (15, 7, -3).
      go.transform().SetPosition({static_cast<float>((i % 20) * 2 - 19),
                                  static_cast<float>(5 + (i / 100) * 2),
                                  static_cast<float>(((i / 20) % 5) * 2 - 5)});
      dt::Rigidbody& rb = go.AddComponent<dt::Rigidbody>();
      rb.mass = 1;
      go.AddComponent<dt::BoxCollider>();
      boxes.push_back(&rb);
    }

    std::vector<Walker*> walkers;
    for (int i = 0; i < 50; ++i) {
      dt::GameObject& go = world.CreateObject("Walker");
      go.transform().SetPosition({Rand(-80, 80), 1, Rand(-80, 80)});
      dt::CharacterController& cc = go.AddComponent<dt::CharacterController>();
      cc.radius = 0.4f;
      cc.height = 1.8f;
      Walker& w = go.AddComponent<Walker>();
      w.cc = &cc;
      w.NewTarget();
      walkers.push_back(&w);
    }

    RayCaster& caster = world.CreateObject("Rays").AddComponent<RayCaster>();
    for (int i = 0; i < 500; ++i) {
      const dt::Vector3 from{Rand(-50, 50), 20, Rand(-50, 50)};
      // Each segment drops from y 20 to -20 and ends within 60 of the centre, so it crosses the
      // floor and should count one hit per step.
      caster.rays.push_back({from, from + dt::Vector3(Rand(-10, 10), -40, Rand(-10, 10))});
    }

    Stopwatch sw;
    for (int f = 0; f < 1000; ++f) world.Tick();
    runs.push_back(sw.Micros() / 1000.0);

    // Read while this repetition's world still exists; the values are overwritten each time, so
    // the check line describes the last repetition.
    hits = caster.hits;
    asleep = 0;
    for (dt::Rigidbody* rb : boxes) asleep += rb->IsSleeping() ? 1 : 0;
    reached = 0;
    meanHeight = 0;
    for (Walker* w : walkers) {
      reached += w->reached;
      meanHeight += w->transform().position().y;
    }
    meanHeight /= static_cast<double>(walkers.size());
  }
  const double us = Median(runs);
  std::printf("W2 %.2f\n", us);
  std::printf(
      "W2 check: ray hits %ld (expected 500000), boxes asleep %d of 200, mean controller "
      "height %.3f, targets reached %ld\n",
      hits, asleep, meanHeight, reached);
  return us;
}

}  // namespace bench
