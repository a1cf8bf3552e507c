#pragma once
// One thing a level counts: a marked gunman, the bag, a finish point, the tutorial, a mission
// zone. Whoever finishes it calls Complete(); it counts once, however often it is touched,
// and tells the level's rules (the LevelRules on an ancestor), which keep the level's count
// and its reveals. Outside a level (a bench crowd) completing it changes nothing else.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

class LevelRules;

class Objective : public dt::Behaviour {
 public:
  // How the player reached it; a finish point may ask for one way only.
  enum class Way { Any, Foot, Car, Bike };

  std::string kind;   // "enemy", "bag", "finish", "tutorial", "zone": read by tests and the pilot
  std::string group;  // the reveals' conditions name groups ("guards", "bankStrip")
  Way by = Way::Any;  // the only way that counts, Any for every way

  static void Describe(dt::Meta<Objective>& m);

  // Marks it done, once; false when it was done already or `way` does not count here.
  bool Complete(Way way = Way::Any);
  bool done() const { return done_; }
  // Whether `way` would count (for a finish point reached the wrong way).
  bool Accepts(Way way) const { return by == Way::Any || way == Way::Any || way == by; }

  // The rules of the level this objective belongs to, known from the level's start on
  // (an ambusher who steps out of his van keeps his level).
  LevelRules* rules() const;
  void SetRules(LevelRules* rules);

  // The objective on `go` itself, or nullptr.
  static Objective* Of(dt::GameObject& go);
  // The way the player moves now: on foot, driving or riding.
  static Way CurrentWay(const dt::World& world);

 private:
  bool done_ = false;
  dt::Ref<LevelRules> rules_;
};

template <>
struct dt::EnumNames<Objective::Way> {
  static std::vector<std::string> Get() { return {"Any", "Foot", "Car", "Bike"}; }
};
