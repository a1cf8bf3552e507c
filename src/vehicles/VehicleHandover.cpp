#include "vehicles/VehicleHandover.h"

#include "platform/core/World.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"
#include "vehicles/Impact.h"
#include "vehicles/StepOut.h"

void VehicleHandover::SetActive(const dt::Ref<dt::GameObject>& go, bool on) {
  if (dt::GameObject* g = go.get()) g->SetActive(on);
}

void VehicleHandover::Update() {
  if (GameManager::Of(world()).GameStatus) {
    SetActive(Carsound, false);
    SetActive(walksound, false);
  }
  if (ExitReleased() && opened && !temp) {
    GetOut();
    temp = false;
    opened = false;
  }
}

void VehicleHandover::Act(dt::GameObject* fpsplayer) {
  player = fpsplayer;
  if (opened || temp) return;
  StartSequence("Act", ActSequence());
}

dt::Sequence VehicleHandover::ActSequence() {
  GetIn();
  temp = true;
  opened = true;
  co_await Wait(waitTime);
  temp = false;
}

void VehicleHandover::SwapSounds(bool inside) {
  SetActive(walksound, !inside);
  SetActive(Carsound, inside);
}

void VehicleHandover::HandControlsTo(bool vehicle) {
  SetActive(VehcileControls, vehicle);
  SetActive(HumanControls, !vehicle);
}

void VehicleHandover::CarrySpawner(dt::GameObject* parent) {
  dt::GameObject* spawner = TrafficSpawn.get();
  if (!spawner || !parent) return;
  spawner->transform().SetParent(&parent->transform(), false);
  spawner->transform().SetLocalPosition({});
}

void VehicleHandover::PlayerCameraBack() {
  SetActive(PlayerCamera, true);
  if (dt::GameObject* pc = PlayerCamera.get(); pc && pc->transform().childCount() > 0)
    CarrySpawner(&pc->transform().GetChild(0)->gameObject());
}

void VehicleHandover::SetMarkerShown(bool shown) {
  dt::MinimapMarker* marker = gameObject().GetComponentInChildren<dt::MinimapMarker>(true);
  if (!marker) return;
  if (shown)
    marker->Show();
  else
    marker->Hide();
}

void VehicleHandover::TakePlayerIn() {
  if (dt::Minimap* m = map.get(); m && Vehicle) m->SetTarget(&Vehicle->transform());
  SetMarkerShown(false);
  if (dt::GameObject* p = player.get()) {
    // A player with no rig above him rides himself.
    dt::Transform* rig = p->transform().parent() ? p->transform().parent() : &p->transform();
    vehicles::SitIn(transform(), *rig);
    carried_ = rig;
    p->SetActive(false);
  }
}

void VehicleHandover::LetPlayerOut() {
  if (!characters.empty())
    if (dt::GameObject* first = characters.front().get()) {
      if (dt::Minimap* m = map.get()) m->SetTarget(&first->transform());
      first->SetTag("Player");
    }
  SetMarkerShown(true);
  if (dt::Transform* rig = carried_.get(); rig && rig->parent() == &transform()) {
    rig->SetParent(nullptr, true);
    // Upright beside the vehicle, whatever slope it stopped on.
    vehicles::StepOut(transform(), *rig, exitSide);
  }
  carried_.reset();
  if (dt::GameObject* p = player.get()) p->SetActive(true);
}

void VehicleHandover::ClearExitButtons() {
  SetActive(cardoor, false);
  SetActive(bikeenter, false);
  if (dt::Image* cross = Crosshire.get()) cross->SetEnabled(true);
}

void VehicleHandover::OnCollisionEnter(const dt::Collision& c) {
  // Whatever collider of a civilian the vehicle strikes runs him over; a lamp post it
  // strikes at speed goes down. Neither stops it dead.
  vehicles::Strike(gameObject(), c);
}

void VehicleHandover::OnTriggerEnter(dt::Collider& other) {
  if (!other.gameObject().CompareTag("FinishPoint")) return;
  // The vehicle's body and its reach both meet the finish point: it counts once.
  if (finishedAt_ == &other.gameObject()) return;
  finishedAt_ = &other.gameObject();
  ::Objective* objective = ::Objective::Of(other.gameObject());
  // Frozen where it counted; a finish point already done, or one that wants another way
  // of reaching it, lets the vehicle pass.
  if (!objective || !objective->Complete(Way())) return;
  if (auto* rb = gameObject().GetComponent<dt::Rigidbody>()) rb->isKinematic = true;
}
