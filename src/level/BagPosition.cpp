#include "level/BagPosition.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "state/GameManager.h"

void BagPosition::Describe(dt::Meta<BagPosition>&) {}

void BagPosition::OnTriggerEnter(dt::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // One bag, one objective: a second collider of the player (or the car it drives) touching
  // it in the same pass must not count it again.
  if (taken_) return;
  taken_ = true;
  GameManager& gm = GameManager::Instance();
  gm.Objectives -= 1;
  gm.LevelCheck();
}

REGISTER_COMPONENT(BagPosition);
