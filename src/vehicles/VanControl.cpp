#include "vehicles/VanControl.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ScreenFader.h"
#include "platform/vehicle/ComputerDriver.h"

namespace {
constexpr float kFade = 1;  // seconds to dark and back
}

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

dt::Sequence VanControl::Wait() {
  co_await dt::Wait(1);
  if (auto* driver = gameObject().GetComponentInParent<dt::ComputerDriver>())
    driver->SetEnabled(false);
  if (auto* rb = gameObject().GetComponentInParent<dt::Rigidbody>()) rb->isKinematic = true;
  const dt::Ref<dt::GameObject>* gunmen[] = {&enemy1, &enemy2, &enemy3, &enemy4, &enemy5};
  for (const auto* e : gunmen)
    if (dt::GameObject* g = e->get()) g->SetActive(true);
  for (const auto* e : gunmen)
    if (dt::GameObject* g = e->get()) g->transform().SetParent(nullptr, true);
  co_await dt::Wait(1);
  if (auto* fader = gameObject().world().FindObjectOfType<dt::ScreenFader>()) fader->Clear(kFade);
}

REGISTER_COMPONENT(VanControl);
