/*
 * Writes an angle and a leader into the members at Awake and again on SetSquad; a member uses them
 * the next time he chooses a position.
 */
#include "platform/kits/SquadCaptain.h"

#include "platform/core/GameObject.h"
#include "platform/kits/SquadAgent.h"

namespace dt {

void SquadCaptain::Describe(Meta<SquadCaptain>& m) {
  m.field("squad", &SquadCaptain::squad);
  m.field("firstFlank", &SquadCaptain::firstFlank);
  m.field("flankStep", &SquadCaptain::flankStep);
}

void SquadCaptain::Awake() {
  AssignPlaces();
}

void SquadCaptain::SetSquad(const std::vector<Ref<SquadAgent>>& members) {
  squad = members;
  AssignPlaces();
}

void SquadCaptain::AssignPlaces() {
  SquadAgent* own = gameObject().GetComponent<SquadAgent>();
  if (own) own->flankAngle = 0;
  int k = 0;
  for (const Ref<SquadAgent>& r : squad) {
    SquadAgent* m = r.get();
    // Empty entries and the captain himself take no number, so the places stay without gaps.
    if (!m || m == own) continue;
    const float side = k % 2 == 0 ? 1.0f : -1.0f;
    // With the defaults, k from 0 to 3 gives 45, -45, 75 and -75 degrees.
    m->flankAngle = side * (firstFlank + flankStep * static_cast<float>(k / 2));
    m->leader = own;
    ++k;
  }
}

REGISTER_COMPONENT(SquadCaptain);

}  // namespace dt
