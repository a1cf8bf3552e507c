#include "vehicles/VehicleStand.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "state/Preferences.h"

void VehicleStand::Describe(dt::Meta<VehicleStand>& m) {
  m.field("vehicles", &VehicleStand::vehicles);
}

void VehicleStand::OnEnable() {
  // The chosen vehicle's number, as vehicle selection saves it (GameManager's
  // vehicleSelected holds it minus one, and only once selection has run).
  const int n = Preferences::Instance().CurrentPlayer();
  if (n < 1 || n > static_cast<int>(vehicles.size()) || !vehicles[n - 1]) {
    dt::Log::Error("VehicleStand on '" + gameObject().Path() + "': no vehicle " +
                   std::to_string(n));
    return;
  }
  dt::GameObject& v = *vehicles[n - 1];
  v.transform().SetPositionAndRotation(transform().position(), transform().rotation());
  if (auto* rb = v.GetComponent<dt::Rigidbody>()) {
    rb->isKinematic = false;
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  v.SetActive(true);
}

REGISTER_COMPONENT(VehicleStand);
