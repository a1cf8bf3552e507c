/*
 * Decides at each physics step whether the computer driver beside it may drive.
 */
#include "vehicles/Pursuit.h"

#include "platform/core/Log.h"
#include "platform/vehicle/ComputerDriver.h"
#include "state/GameManager.h"

void Pursuit::Describe(dt::Meta<Pursuit>& m) {
  m.field("quarry", &Pursuit::quarry);
  m.field("quarryTag", &Pursuit::quarryTag);
}

void Pursuit::Awake() {
  driver_ = gameObject().GetComponent<dt::ComputerDriver>();
  // Held from the start, until FixedUpdate first finds a reason to chase.
  if (driver_) driver_->Stop();
}

void Pursuit::FixedUpdate() {
  dt::ComputerDriver* driver = driver_.get();
  const dt::GameObject* q = quarry.get();
  if (!driver || !q) {
    if (!reported_) {
      reported_ = true;
      dt::Log::Error("Pursuit on '" + gameObject().Path() +
                     "': needs a ComputerDriver beside it and a quarry; it stays put");
    }
    return;
  }
  // All three must hold: the quarry is active, carries the tag, and GameStatus is still empty.
  chasing_ = q->activeInHierarchy() && q->CompareTag(quarryTag) &&
             !GameManager::Of(world()).GameStatus.has_value();
  driver->stopped = !chasing_;
}

REGISTER_COMPONENT(Pursuit);
