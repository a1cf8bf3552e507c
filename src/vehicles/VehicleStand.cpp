/*
 * Brings the selected vehicle to the stand whenever the stand is enabled, and keeps its minimap
 * marker pointing while the goal is open. OnEnable records that marker in pointing_; Update and
 * OnDisable both switch the pointer off and clear the reference, so an empty pointing_ means there
 * is nothing left to undo.
 */
#include "vehicles/VehicleStand.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Rigidbody.h"
#include "state/Objective.h"
#include "state/Preferences.h"
#include "vehicles/CarAndBikeSpawn.h"

void VehicleStand::Describe(dt::Meta<VehicleStand>& m) {
  m.field("vehicles", &VehicleStand::vehicles);
  m.field("goal", &VehicleStand::goal);
  m.field("call", &VehicleStand::call);
  m.field("callButton", &VehicleStand::callButton);
}

void VehicleStand::OnEnable() {
  // The chosen vehicle's number, as vehicle selection saves it (GameManager's
  // vehicleSelected holds it minus one, and only once selection has run).
  const int n = Preferences::Of(world()).CurrentPlayer();
  // With three entries, number 3 takes vehicles[2], while 0 or 4 is logged and nothing is moved or
  // shown; the range tests must come before the index.
  if (n < 1 || n > static_cast<int>(vehicles.size()) || !vehicles[n - 1]) {
    dt::Log::Error("VehicleStand on '" + gameObject().Path() + "': no vehicle " +
                   std::to_string(n));
    return;
  }
  dt::GameObject& v = *vehicles[n - 1];
  v.transform().SetPositionAndRotation(transform().position(), transform().rotation());
  if (auto* rb = v.GetComponent<dt::Rigidbody>()) {
    // Reaching a finish point can leave the body kinematic, so it is released here, and its old
    // motion is cleared so that it does not carry over.
    rb->isKinematic = false;
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  v.SetActive(true);
  if (CarAndBikeSpawn* summons = call.get()) {
    summons->Car = &v;
    if (dt::GameObject* b = callButton.get()) b->SetActive(true);
  }
  const Objective* g = goal.get();
  if (!g || g->done()) return;
  if (dt::MinimapMarker* marker = v.GetComponentInChildren<dt::MinimapMarker>(true)) {
    marker->SetPointer(true);
    pointing_ = marker;
  }
}

void VehicleStand::OnDisable() {
  if (dt::MinimapMarker* marker = pointing_.get()) marker->SetPointer(false);
  pointing_.reset();
}

void VehicleStand::Update() {
  dt::MinimapMarker* marker = pointing_.get();
  if (!marker) return;
  const Objective* g = goal.get();
  if (g && !g->done()) return;
  marker->SetPointer(false);
  pointing_.reset();
}

REGISTER_COMPONENT(VehicleStand);
