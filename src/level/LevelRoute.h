#pragma once
// How a level is meant to be played, on the root of its level file: the steps a player takes
// in order (walk to the van, take the car at the stand, drive it to the docks, get out...),
// each naming what it is done at. The game does not follow it; the level pilot does, so a new
// level is played by writing its route, not new pilot code. After the last step the pilot
// fights whoever is left and walks to what the level still counts.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

struct LevelStep {
  enum class Verb {
    WalkTo,   // on foot into `at` (inside its trigger box, or near it); fights on the way
    Fight,    // until every objective of `group` is done, near `at` while nobody is in sight
    Enter,    // the vehicle `at` (or the one a vehicle stand at `at` holds for the player)
    DriveTo,  // the vehicle ridden or driven now into `at`, until it counts or stands frozen
    Exit,     // out of the vehicle, once it lets the player go
    WaitAt,   // beside `at` (by `offset`, in its frame) until `press` shows; presses it, and
              // is done once the button has gone and `at` is out (what it brought)
  };
  Verb verb = Verb::WalkTo;
  dt::Ref<dt::GameObject> at;
  std::string group;
  dt::Vector3 offset;
  dt::Ref<dt::GameObject> press;

  static void Describe(dt::Meta<LevelStep>& m) {
    m.field("verb", &LevelStep::verb);
    m.field("at", &LevelStep::at);
    m.field("group", &LevelStep::group);
    m.field("offset", &LevelStep::offset);
    m.field("press", &LevelStep::press);
  }
};

template <>
struct dt::EnumNames<LevelStep::Verb> {
  static std::vector<std::string> Get() {
    return {"WalkTo", "Fight", "Enter", "DriveTo", "Exit", "WaitAt"};
  }
};

class LevelRoute : public dt::Behaviour {
 public:
  std::vector<LevelStep> steps;

  static void Describe(dt::Meta<LevelRoute>& m);
  void Awake() override;
};
