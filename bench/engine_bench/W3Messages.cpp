// W3: 1000 objects answering "Damage"; 1000 random sends a frame; 200 looping sequences.
#include <cstdio>

#include "Workloads.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace {

class Target : public dt::Component {
 public:
  void Damage(float amount) {
    hp -= amount;
    ++received;
  }
  dt::Sequence Tick() {
    for (;;) {
      co_await Wait(0.1f);
      ++ticks;
    }
  }
  static void Describe(dt::Meta<Target>& m) { m.message("Damage", &Target::Damage); }
  double hp = 1e12;
  long received = 0, ticks = 0;
};

}  // namespace

namespace bench {

void RunW3() {
  std::vector<double> runs;
  long delivered = 0, ticks = 0;
  const dt::MethodId damage = dt::MethodId::Of("Damage");
  for (int rep = 0; rep < kRepetitions; ++rep) {
    dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
    dt::Random::InitState(42);
    std::vector<dt::GameObject*> objs;
    std::vector<Target*> comps;
    for (int i = 0; i < 1000; ++i) {
      dt::GameObject& go = world.CreateObject("t");
      Target& t = go.AddComponent<Target>();
      if (i < 200) t.StartSequence(t.Tick());
      objs.push_back(&go);
      comps.push_back(&t);
    }
    const dt::Value one(1.0f);
    Stopwatch sw;
    for (int f = 0; f < 1000; ++f) {
      for (int m = 0; m < 1000; ++m)
        objs[static_cast<size_t>(dt::Random::Range(0, 1000))]->SendMessage(damage, one);
      world.Tick();
    }
    runs.push_back(sw.Micros() / 1000.0);
    delivered = ticks = 0;
    for (Target* t : comps) {
      delivered += t->received;
      ticks += t->ticks;
    }
  }
  std::printf("W3 %.2f\n", Median(runs));
  std::printf("W3 check: messages %ld (expected 1000000), ticks %ld\n", delivered, ticks);
}

}  // namespace bench
