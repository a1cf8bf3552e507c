#include "ai/Papolation.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

void Papolation::Describe(dt::Meta<Papolation>& m) {
  m.field("TargetPoiints", &Papolation::TargetPoiints);
}

void Papolation::Start() {
  me = gameObject().GetComponent<dt::NavMeshAgent>();
  if (!gameObject().CompareTag("Civilian")) return;
  if (TargetPoiints.empty()) {
    dt::Log::Error("Papolation on '" + gameObject().Path() + "': no target points to walk to");
    return;
  }
  HeadFor(dt::Random::Range(0, static_cast<int>(TargetPoiints.size())));
}

void Papolation::OnTriggerEnter(dt::Collider& other) {
  if (!other.CompareTag("CivilainPoint")) return;
  const int n = static_cast<int>(TargetPoiints.size());
  // The point he stands in is never drawn: he would arrive inside its trigger at once, hear
  // no new entry and stand there for good.
  int here = -1;
  for (int k = 0; k < n; ++k)
    if (TargetPoiints[static_cast<std::size_t>(k)].get() == &other.gameObject()) here = k;
  const int choices = n - 1 - (here >= 0 && here != currentPosition_ ? 1 : 0);
  // No other point to draw: he keeps his destination (or leaves the one he stands in).
  if (choices < 1) return;
  int pick = dt::Random::Range(0, choices);
  for (int k = 0; k < n; ++k) {
    if (k == currentPosition_ || k == here) continue;
    if (pick-- == 0) {
      HeadFor(k);
      return;
    }
  }
}

void Papolation::HeadFor(int index) {
  currentPosition_ = index;
  dt::GameObject* point = TargetPoiints[static_cast<std::size_t>(index)].get();
  if (dt::NavMeshAgent* agent = me.get(); agent && point)
    agent->SetDestination(point->transform().position());
}

REGISTER_COMPONENT(Papolation);
