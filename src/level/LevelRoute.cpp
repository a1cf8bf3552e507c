#include "level/LevelRoute.h"

#include "platform/core/Log.h"
#include "state/Objective.h"

void LevelRoute::Describe(dt::Meta<LevelRoute>& m) {
  m.field("steps", &LevelRoute::steps);
}

void LevelRoute::Awake() {
  // A route that names nothing to go to, or a group the level does not count, would leave
  // whoever follows it standing: said once, when the level file is read.
  using Verb = LevelStep::Verb;
  const auto say = [&](std::size_t i, const std::string& what) {
    dt::Log::Error("LevelRoute on '" + gameObject().Path() + "': step " + std::to_string(i + 1) +
                   " " + what);
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const LevelStep& s = steps[i];
    const bool needsPlace = s.verb != Verb::Exit && s.verb != Verb::Fight;
    if (needsPlace && !s.at) say(i, "names no object to go to");
    if (s.verb == Verb::WaitAt && !s.press) say(i, "waits for no button");
    if (s.verb == Verb::Fight) {
      bool found = false;
      for (const Objective* o : gameObject().GetComponentsInChildren<Objective>(true))
        found = found || o->group == s.group;
      if (s.group.empty() || !found)
        say(i, "fights until group '" + s.group + "', which no objective of the level belongs to");
    }
  }
}

REGISTER_COMPONENT(LevelRoute);
