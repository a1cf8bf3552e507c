/*
 * Swaps a traffic car for a drivable one in two steps. Contact with a traffic sensor notes the
 * sensor's parent and shows the enter button, and leaving hides the button; rideOnCar then
 * destroys the noted car and activates drivenCar.
 */
#include "vehicles/collisionwithTargetPlace.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

void collisionwithTargetPlace::Describe(dt::Meta<collisionwithTargetPlace>& m) {
  m.field("btnCarEnter", &collisionwithTargetPlace::btnCarEnter);
  m.field("drivenCar", &collisionwithTargetPlace::drivenCar);
  m.method("rideOnCar", &collisionwithTargetPlace::rideOnCar);
}

void collisionwithTargetPlace::OnTriggerEnter(dt::Collider& other) {
  dt::GameObject& o = other.gameObject();
  dt::Transform* parent = o.transform().parent();
  dt::Log::Info("Trigger working......." + gameObject().name());
  dt::Log::Info("Trigger other working......" + o.name());
  dt::Log::Info("Trigger other working parent......" +
                (parent ? parent->gameObject().Path() : std::string("null")));
  if (!o.CompareTag("KorbTrafic")) return;
  // A sensor without a parent clears the note, so rideOnCar has nothing to destroy but still shows
  // drivenCar.
  tempCar = parent ? &parent->gameObject() : nullptr;
  if (dt::GameObject* b = btnCarEnter.get()) b->SetActive(true);
}

void collisionwithTargetPlace::OnTriggerExit(dt::Collider& other) {
  if (!other.gameObject().CompareTag("KorbTrafic")) return;
  if (dt::GameObject* b = btnCarEnter.get()) b->SetActive(false);
}

// Does not move drivenCar: it appears where it already stands, not at the place of the destroyed
// car.
void collisionwithTargetPlace::rideOnCar() {
  if (dt::GameObject* t = tempCar.get()) gameObject().world().Destroy(t);
  if (dt::GameObject* c = drivenCar.get()) c->SetActive(true);
}

REGISTER_COMPONENT(collisionwithTargetPlace);
