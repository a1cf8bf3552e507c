// W1: 2000 objects, each with one per-frame component; 1000 frames.
#include <cstdio>

#include "Workloads.h"
#include "platform/core/World.h"

namespace {

class Drifter : public dt::Component {
 public:
  void Update() override {
    dt::Transform& t = transform();
    // The local variable hides the namespace of the same name, but dt:: still resolves because
    // name lookup before :: ignores variables.
    float dt = dt::Time::deltaTime;
    t.SetPosition(t.position() + dt::Vector3(0.01f * dt, 0, 0));
    t.Rotate(dt::Vector3::up(), 0.1f * dt * dt::Mathf::Rad2Deg, dt::Space::World);
    ++counter;
  }
  long counter = 0;
};

}  // namespace

namespace bench {

void RunW1() {
  std::vector<double> runs;
  long total = 0;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
    std::vector<Drifter*> comps;
    for (int i = 0; i < 2000; ++i) {
      dt::GameObject& go = world.CreateObject("o");
      // Rows of 50 along x, 40 rows along z: object 73 stands at x 23, z 1.
      go.transform().SetPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
      comps.push_back(&go.AddComponent<Drifter>());
    }
    // Timing starts after setup, so creating the objects is not measured.
    Stopwatch sw;
    for (int f = 0; f < 1000; ++f) world.Tick();
    runs.push_back(sw.Micros() / 1000.0);
    // Reset so the check covers the last repetition alone: 2000 components times 1000 updates.
    total = 0;
    for (Drifter* d : comps) total += d->counter;
  }
  std::printf("W1 %.2f\n", Median(runs));
  std::printf("W1 check: counters %ld (expected 2000000)\n", total);
}

}  // namespace bench
