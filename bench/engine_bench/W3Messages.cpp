// W3: 1000 objects answering "Damage"; 1000 random sends a frame; 200 looping sequences.
// Measured twice: sends by the precomputed method id, and by name looked up per call.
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

// One W3 run: `byName` sends by the method's name, looked up on every call (what an engine
// without interned ids pays), otherwise by the id resolved once.
double RunW3Once(bool byName, long* delivered, long* ticks) {
  const dt::MethodId damage = dt::MethodId::Of("Damage");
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
    for (int m = 0; m < 1000; ++m) {
      dt::GameObject* go = objs[static_cast<size_t>(dt::Random::Range(0, 1000))];
      if (byName)
        go->SendMessage("Damage", one);
      else
        go->SendMessage(damage, one);
    }
    world.Tick();
  }
  const double perFrame = sw.Micros() / 1000.0;
  *delivered = *ticks = 0;
  for (Target* t : comps) {
    *delivered += t->received;
    *ticks += t->ticks;
  }
  return perFrame;
}

W3Figures RunW3() {
  W3Figures out{};
  for (const bool byName : {false, true}) {
    std::vector<double> runs;
    long delivered = 0, ticks = 0;
    for (int rep = 0; rep < kRepetitions; ++rep)
      runs.push_back(RunW3Once(byName, &delivered, &ticks));
    const char* form = byName ? "W3 by name" : "W3";
    const double us = Median(runs);
    (byName ? out.byName : out.byId) = us;
    std::printf("%s %.2f\n", form, us);
    std::printf("%s check: messages %ld (expected 1000000), ticks %ld\n", form, delivered, ticks);
  }
  return out;
}

}  // namespace bench
