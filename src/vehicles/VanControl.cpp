#include "vehicles/VanControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ScreenFader.h"
#include "platform/vehicle/ComputerDriver.h"

namespace {
constexpr float kFade = 1;          // seconds to dark and back
constexpr float kStepOutReach = 4;  // farthest a gunman is moved onto open ground (m)
constexpr float kClearance = 0.6f;  // between the van's side and a gunman beside it (m)
}  // namespace

void VanControl::Describe(dt::Meta<VanControl>& m) {
  m.field("enemy1", &VanControl::enemy1);
  m.field("enemy2", &VanControl::enemy2);
  m.field("enemy3", &VanControl::enemy3);
  m.field("enemy4", &VanControl::enemy4);
  m.field("enemy5", &VanControl::enemy5);
}

void VanControl::OnTriggerEnter(dt::Collider& other) {
  dt::GameObject& o = other.gameObject();
  if (!o.CompareTag("Vehicle") && !o.CompareTag("Player")) return;
  if (once) return;
  once = true;
  dt::Log::Info("innn");
  // Reached, the van is no longer where to go: its marker stays a dot on the map.
  if (auto* marker = gameObject().GetComponentInParent<dt::MinimapMarker>())
    marker->SetPointer(false);
  const std::string& name = o.name();
  if (name != "Player1" && name != "Player2" && name != "Player3")
    if (auto* rb = o.GetComponent<dt::Rigidbody>()) rb->isKinematic = true;
  if (auto* fader = gameObject().world().FindObjectOfType<dt::ScreenFader>()) fader->Darken(kFade);
  StartSequence("Wait", Wait());
}

dt::Vector3 VanControl::StepOut(dt::Vector3 at, const std::optional<dt::Bounds>& van) {
  // Whoever would stand inside the van's box steps out of it, away from its middle...
  if (van) {
    const dt::Vector3 lo = van->min() - dt::Vector3{kClearance, 0, kClearance};
    const dt::Vector3 hi = van->max() + dt::Vector3{kClearance, 0, kClearance};
    if (at.x > lo.x && at.x < hi.x && at.z > lo.z && at.z < hi.z) {
      dt::Vector3 away = at - van->center;
      away.y = 0;
      if (away.magnitude() < 1e-3f) away = {1, 0, 0};
      away = away.normalized();
      const float tx =
          std::abs(away.x) > 1e-4f ? ((away.x > 0 ? hi.x : lo.x) - at.x) / away.x : 1e9f;
      const float tz =
          std::abs(away.z) > 1e-4f ? ((away.z > 0 ? hi.z : lo.z) - at.z) / away.z : 1e9f;
      at = at + away * std::min(tx, tz);
    }
  }
  // ...and whoever would step into a wall stands on the nearest open ground instead, where
  // he can be reached and hit.
  dt::NavMeshHit ground;
  if (dt::NavMesh::SamplePosition(at, &ground, kStepOutReach) && ground.distance > 0.1f)
    at = {ground.position.x, at.y, ground.position.z};
  return at;
}

dt::Sequence VanControl::Wait() {
  co_await dt::Wait(1);
  if (auto* driver = gameObject().GetComponentInParent<dt::ComputerDriver>())
    driver->SetEnabled(false);
  if (auto* rb = gameObject().GetComponentInParent<dt::Rigidbody>()) rb->isKinematic = true;
  const dt::Ref<dt::GameObject>* gunmen[] = {&enemy1, &enemy2, &enemy3, &enemy4, &enemy5};
  for (const auto* e : gunmen)
    if (dt::GameObject* g = e->get()) g->SetActive(true);
  // The van's box as it stands now: it may have stopped askew, against a wall or a car.
  std::optional<dt::Bounds> box;
  if (const auto* rb = gameObject().GetComponentInParent<dt::Rigidbody>())
    for (const dt::Collider* c : rb->gameObject().GetComponents<dt::Collider>())
      if (!c->isTrigger && c->registered()) box = c->bounds();
  for (const auto* e : gunmen)
    if (dt::GameObject* g = e->get()) {
      g->transform().SetParent(nullptr, true);
      g->transform().SetPosition(StepOut(g->transform().position(), box));
    }
  co_await dt::Wait(1);
  if (auto* fader = gameObject().world().FindObjectOfType<dt::ScreenFader>()) fader->Clear(kFade);
}

REGISTER_COMPONENT(VanControl);
