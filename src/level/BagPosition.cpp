#include "level/BagPosition.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "state/Objective.h"

void BagPosition::Describe(dt::Meta<BagPosition>&) {}

void BagPosition::OnTriggerEnter(dt::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // The bag's objective counts once, however many colliders of the player (or the car he
  // drives) touch it.
  if (Objective* objective = Objective::Of(gameObject())) {
    objective->Complete();
  } else if (!reported_) {
    reported_ = true;
    dt::Log::Error("BagPosition on '" + gameObject().Path() + "': the bag carries no Objective");
  }
}

REGISTER_COMPONENT(BagPosition);
