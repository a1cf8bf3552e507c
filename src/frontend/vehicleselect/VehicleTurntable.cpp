/*
 * Polls the static vehicle number each frame and switches models only when it changes, while the
 * rotation runs every frame.
 */
#include "frontend/vehicleselect/VehicleTurntable.h"

#include "frontend/vehicleselect/BusSelection.h"
#include "platform/core/Time.h"

void VehicleTurntable::Describe(dt::Meta<VehicleTurntable>& m) {
  m.field("vehicles", &VehicleTurntable::vehicles);
  m.field("degreesPerSecond", &VehicleTurntable::degreesPerSecond);
}

void VehicleTurntable::Update() {
  const int number = BusSelection::vehcileNumber;
  if (number != shown_) {
    shown_ = number;
    // Numbers start at 1: number 3 shows index 2 and hides the rest.
    for (std::size_t i = 0; i < vehicles.size(); ++i)
      if (dt::GameObject* v = vehicles[i].get()) v->SetActive(static_cast<int>(i) + 1 == number);
  }
  dt::Transform& t = transform();
  // At 30 degrees per second, a 0.02 s frame turns 0.6 degrees.
  const float turn = degreesPerSecond * worldTime().unscaledDeltaTime;
  t.SetLocalRotation(t.localRotation() * dt::Quaternion::Euler(0, turn, 0));
}

REGISTER_COMPONENT(VehicleTurntable);
