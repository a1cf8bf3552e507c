/*
 * Places a hidden car or bike beside this object on request. CarSpawn and BikeSpawn differ only in
 * the vehicle and the distance they pass to Place, which probes both sides before it touches the
 * vehicle, so a refused request leaves it as it was.
 */
#include "vehicles/CarAndBikeSpawn.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

void CarAndBikeSpawn::Describe(dt::Meta<CarAndBikeSpawn>& m) {
  m.field("Car", &CarAndBikeSpawn::Car);
  m.field("Bike", &CarAndBikeSpawn::Bike);
  m.field("CarDistance", &CarAndBikeSpawn::CarDistance);
  m.field("BikeDistance", &CarAndBikeSpawn::BikeDistance);
  m.field("Height", &CarAndBikeSpawn::Height);
  m.field("bag", &CarAndBikeSpawn::bag);
  m.method("CarSpawn", &CarAndBikeSpawn::CarSpawn);
  m.method("BikeSpawn", &CarAndBikeSpawn::BikeSpawn);
}

void CarAndBikeSpawn::CarSpawn() {
  Place(CarDistance, Height, Car.get());
}

void CarAndBikeSpawn::BikeSpawn() {
  Place(BikeDistance, Height, Bike.get());
}

void CarAndBikeSpawn::Place(float dis, float height, dt::GameObject* Vehical) {
  if (!Vehical) {
    dt::Log::Error("CarAndBikeSpawn on '" + gameObject().Path() + "': no vehicle to bring");
    return;
  }
  // The probe point: above this object, turned as it is (no object needed for that).
  const dt::Quaternion turn = transform().rotation();
  const dt::Vector3 probe = transform().position() + dt::Vector3(0, height, 0);
  const dt::Vector3 right = turn * dt::Vector3::right();
  // Half the distance to the side: with `dis` 6 the vehicle lands 3 m to the right, or 3 m to the
  // left when the right is blocked.
  float offset = dis * 0.5f;
  if (dt::Physics::Linecast(probe, probe + right)) {
    if (dt::Physics::Linecast(probe, probe - right * dis)) {
      dt::Log::Info("Not Sutable point for car");
      return;
    }
    offset = -dis * 0.5f;
  }
  Vehical->SetActive(true);
  // Set 2 m above the probe height and 3 m ahead; with Height 1 that is 3 m above this object's
  // origin on level ground, and the vehicle drops from there.
  Vehical->transform().SetPositionAndRotation(
      probe + right * offset + dt::Vector3(0, 2, 0) + turn * dt::Vector3::forward() * 3, turn);
  // Brought to a stand: whatever it was doing where it stood stays there.
  if (auto* body = Vehical->GetComponent<dt::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

REGISTER_COMPONENT(CarAndBikeSpawn);
