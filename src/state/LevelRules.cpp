/*
 * Keeps the count of a level's open objectives and applies its reveals. Enabling gathers the
 * objectives below this object and links each one back here. A finished objective then comes in
 * through ObjectiveDone, which publishes the count, applies the reveals that became ready and only
 * then asks for the outcome.
 */
#include "state/LevelRules.h"

#include "platform/core/Log.h"
#include "state/GameManager.h"
#include "state/Objective.h"

void LevelRules::Describe(dt::Meta<LevelRules>& m) {
  m.field("reveals", &LevelRules::reveals);
  m.field("enemyHealth", &LevelRules::enemyHealth);
  m.field("turretsFireInZone", &LevelRules::turretsFireInZone);
  m.field("bikeCameraFollowsBike", &LevelRules::bikeCameraFollowsBike);
}

LevelRules* LevelRules::Of(const dt::GameObject& go) {
  for (const dt::Transform* t = &go.transform(); t; t = t->parent())
    if (LevelRules* rules = t->gameObject().GetComponent<LevelRules>()) return rules;
  // Moved out of its level's objects since the level started (the van's ambushers).
  const Objective* objective = go.GetComponentInParent<Objective>();
  return objective ? objective->rules() : nullptr;
}

void LevelRules::Gather() {
  objectives_.clear();
  for (Objective* o : gameObject().GetComponentsInChildren<Objective>(true)) {
    o->SetRules(this);
    objectives_.push_back(o);
  }
  // One flag per reveal at the same index, so Reveal can walk both lists together.
  revealed_.assign(reveals.size(), false);
  for (const LevelReveal& r : reveals)
    for (const std::string& g : r.when) {
      bool found = false;
      for (const auto& o : objectives_) found = found || (o && o->group == g);
      if (!found)
        dt::Log::Error("LevelRules on '" + gameObject().Path() + "': a reveal waits for group '" +
                       g + "', which no objective of the level belongs to");
    }
}

void LevelRules::OnEnable() {
  // A later enable keeps the gathered list and the flags, so reveals already applied are not
  // applied again.
  if (objectives_.empty()) Gather();
  // Objectives completed while the level was inactive did not report here; the count and the
  // reveals catch up now.
  Publish();
  Reveal();
}

int LevelRules::Open() const {
  int open = 0;
  for (const auto& o : objectives_)
    if (o && !o->done()) ++open;
  return open;
}

bool LevelRules::GroupDone(const std::string& group) const {
  bool any = false;
  for (const auto& o : objectives_) {
    // An empty reference is skipped: with one member done and the other gone the group is done,
    // with both gone it is not.
    if (!o || o->group != group) continue;
    if (!o->done()) return false;
    any = true;
  }
  return any;
}

void LevelRules::Publish() {
  GameManager::Of(world()).Objectives = Open();
}

void LevelRules::Reveal() {
  for (std::size_t i = 0; i < reveals.size(); ++i) {
    if (revealed_[i]) continue;
    const LevelReveal& r = reveals[i];
    // A reveal that names no group never becomes ready.
    bool ready = !r.when.empty();
    for (const std::string& g : r.when) ready = ready && GroupDone(g);
    if (!ready) continue;
    // Set before the objects change, so a nested call cannot apply this reveal twice.
    revealed_[i] = true;
    // Hiding comes first, so an object in both lists ends up active.
    for (const auto& go : r.hide)
      if (dt::GameObject* g = go.get()) g->SetActive(false);
    for (const auto& go : r.show)
      if (dt::GameObject* g = go.get()) g->SetActive(true);
  }
}

void LevelRules::ObjectiveDone(Objective& objective) {
  // The log line below and the outcome check read the published count, so it has to be current
  // first.
  Publish();
  dt::Log::Info("objective done: " + objective.gameObject().Path() + " (" +
                std::to_string(GameManager::Of(world()).Objectives) + " open)");
  Reveal();
  // A level already decided stays as it is: a kill after the player's death must not start
  // the failure a second time.
  const auto& status = GameManager::Of(world()).GameStatus;
  if (status && (*status == "Win" || *status == "Loose")) return;
  GameManager::Of(world()).LevelCheck(world());
}

REGISTER_COMPONENT(LevelRules);
