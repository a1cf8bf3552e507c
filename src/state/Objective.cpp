#include "state/Objective.h"

#include "platform/core/GameObject.h"
#include "platform/kits/MinimapMarker.h"
#include "state/GameManager.h"
#include "state/LevelRules.h"

void Objective::Describe(dt::Meta<Objective>& m) {
  m.field("kind", &Objective::kind);
  m.field("group", &Objective::group);
  m.field("by", &Objective::by);
}

Objective* Objective::Of(dt::GameObject& go) {
  return go.GetComponent<Objective>();
}

Objective::Way Objective::CurrentWay(const dt::World& world) {
  const GameManager& gm = GameManager::Of(world);
  return gm.car ? Way::Car : gm.bike ? Way::Bike : Way::Foot;
}

LevelRules* Objective::rules() const {
  return rules_.get();
}

void Objective::SetRules(LevelRules* rules) {
  rules_ = rules;
}

bool Objective::Complete(Way way) {
  if (done_ || !Accepts(way)) return false;
  done_ = true;
  // What is done is no goal any more: its markers (and signs) go from the map.
  for (dt::MinimapMarker* m : gameObject().GetComponentsInChildren<dt::MinimapMarker>(true))
    m->Hide();
  // Only the level being played listens: a level whose objects are inactive has no say.
  LevelRules* rules = rules_ ? rules_.get() : LevelRules::Of(gameObject());
  if (rules && rules->enabled() && rules->gameObject().activeInHierarchy())
    rules->ObjectiveDone(*this);
  return true;
}

REGISTER_COMPONENT(Objective);
