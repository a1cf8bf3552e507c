// W1: 2000 objects, each with one per-frame component; 1000 frames.
#include <cstdio>

#include "Workloads.h"
#include "platform/core/World.h"

namespace {

class Drifter : public dt::Component {
 public:
  void Update() override {
    dt::Transform& t = transform();
    float dt = worldTime().deltaTime;
    t.SetPosition(t.position() + dt::Vector3(0.01f * dt, 0, 0));
    t.Rotate(dt::Vector3::up(), 0.1f * dt * dt::Mathf::Rad2Deg, dt::Space::World);
    ++counter;
  }
  long counter = 0;
};

}  // namespace

namespace bench {

double RunW1() {
  std::vector<double> runs;
  long total = 0;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
    std::vector<Drifter*> comps;
    for (int i = 0; i < 2000; ++i) {
      dt::GameObject& go = world.CreateObject("o");
      go.transform().SetPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
      comps.push_back(&go.AddComponent<Drifter>());
    }
    Stopwatch sw;
    for (int f = 0; f < 1000; ++f) world.Tick();
    runs.push_back(sw.Micros() / 1000.0);
    total = 0;
    for (Drifter* d : comps) total += d->counter;
  }
  const double us = Median(runs);
  std::printf("W1 %.2f\n", us);
  std::printf("W1 check: counters %ld (expected 2000000)\n", total);
  return us;
}

// W1 plain: the same arithmetic over the same 2000 objects in a plain C++ loop (a
// position, a rotation and a counter in one array, the engine's vector and quaternion
// maths), so the engine's frame loop is measured against doing only the work.
double RunW1Plain() {
  struct Plain {
    dt::Vector3 position;
    dt::Quaternion rotation;
    long counter = 0;
  };
  std::vector<double> runs;
  long total = 0;
  float drift = 0;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    std::vector<Plain> objects(2000);
    for (int i = 0; i < 2000; ++i)
      objects[static_cast<std::size_t>(i)].position = {static_cast<float>(i % 50), 0,
                                                       static_cast<float>(i / 50)};
    const float dt = 1.0f / 60.0f;
    Stopwatch sw;
    for (int f = 0; f < 1000; ++f)
      for (Plain& o : objects) {
        o.position = o.position + dt::Vector3(0.01f * dt, 0, 0);
        o.rotation = dt::Quaternion::AngleAxis(0.1f * dt * dt::Mathf::Rad2Deg, dt::Vector3::up()) *
                     o.rotation;
        ++o.counter;
      }
    runs.push_back(sw.Micros() / 1000.0);
    total = 0;
    for (const Plain& o : objects) total += o.counter;
    drift = objects.back().position.x;
  }
  const double us = Median(runs);
  std::printf("W1 plain %.2f\n", us);
  std::printf("W1 plain check: counters %ld (expected 2000000), last x %.3f\n", total, drift);
  return us;
}

}  // namespace bench
