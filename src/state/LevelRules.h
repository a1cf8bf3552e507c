#pragma once
// A level's rules, on the root of its level file: which of its objectives are still open
// (kept in GameManager.Objectives for the HUD and the outcome check), what is revealed once
// groups of objectives are done, and the level's own tuning that its actors read. The
// count never depends on the order in which objectives are done: a reveal waits for
// whole groups, never for an exact remaining number.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class Objective;

// Objects shown (and hidden) once every objective of the named groups is done.
struct LevelReveal {
  std::vector<std::string> when;
  std::vector<dt::Ref<dt::GameObject>> show;
  std::vector<dt::Ref<dt::GameObject>> hide;

  static void Describe(dt::Meta<LevelReveal>& m) {
    m.field("when", &LevelReveal::when);
    m.field("show", &LevelReveal::show);
    m.field("hide", &LevelReveal::hide);
  }
};

class LevelRules : public dt::Behaviour {
 public:
  std::vector<LevelReveal> reveals;
  // Hit points of the level's gunmen that show a health bar; 0 keeps their own.
  float enemyHealth = 0;
  // The level's turret posts fire whenever the player is in their zone, not only once a
  // firing zone started the fight.
  bool turretsFireInZone = false;
  // The bike camera follows the bike itself rather than its rider.
  bool bikeCameraFollowsBike = false;

  static void Describe(dt::Meta<LevelRules>& m);

  void OnEnable() override;

  // Called by an objective of this level once it is done: recounts, reveals, and asks for
  // the outcome.
  void ObjectiveDone(Objective& objective);

  // Every objective of this level, active or hidden, in file order.
  const std::vector<dt::Ref<Objective>>& objectives() const { return objectives_; }
  int Open() const;
  // Whether the group has members and all of them are done.
  bool GroupDone(const std::string& group) const;

  // The rules of the level `go` belongs to, or nullptr.
  static LevelRules* Of(const dt::GameObject& go);

 private:
  void Gather();
  void Publish();
  void Reveal();

  std::vector<dt::Ref<Objective>> objectives_;
  std::vector<bool> revealed_;
};
