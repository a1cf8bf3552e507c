/*
 * Finds the drivable car that belongs to a traffic car by its tag. Awake makes the first attempt,
 * and DrivableCar repeats it for as long as the reference is empty.
 */
#include "vehicles/driveCar.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

void driveCar::Describe(dt::Meta<driveCar>& m) {
  m.field("mycartag", &driveCar::mycartag);
}

dt::Component* driveCar::FindInParents(dt::GameObject& go, std::string_view className) {
  for (dt::Transform* t = &go.transform(); t; t = t->parent())
    if (dt::Component* c = t->gameObject().GetComponentByName(className)) return c;
  return nullptr;
}

void driveCar::Awake() {
  Resolve();
}

void driveCar::Resolve() {
  if (mycartag.empty()) return;
  dt::GameObject* tagged = gameObject().world().FindWithTag(mycartag);
  // The tag may sit on a child of the car, so the search climbs from the tagged object to the one
  // that carries the VehicleExit.
  dt::Component* exit = tagged ? FindInParents(*tagged, "VehicleExit") : nullptr;
  if (exit) car = &exit->gameObject();
}

dt::GameObject* driveCar::DrivableCar() {
  if (!car) Resolve();
  if (!car && !reported_) {
    reported_ = true;
    dt::Log::Error("driveCar on '" + gameObject().Path() + "': no active car tagged '" + mycartag +
                   "' with a VehicleExit; this traffic car cannot be taken over");
  }
  return car.get();
}

REGISTER_COMPONENT(driveCar);
