/*
 * Shows an agent's state on his body in two ways: SetShader swaps the material in one renderer
 * slot, and SetBlinkingDeath starts a sequence that switches the renderer's whole object on and
 * off. The sequence times itself from the agent's bodyRemovalDelay.
 */
#include "ai/InvincibilityCloak.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/kits/AgentHealth.h"
#include "platform/render/Renderer.h"

namespace {
constexpr float kBlinkTime = 1;
constexpr float kBlinkStep = 0.05f;
// The blinking ends this long before the body goes (a little after its last second starts).
constexpr float kBlinkLead = 1.15f;
}  // namespace

void InvincibilityCloak::Describe(dt::Meta<InvincibilityCloak>& m) {
  m.field("targetRenderer", &InvincibilityCloak::targetRenderer);
  m.field("materialIndex", &InvincibilityCloak::materialIndex);
  m.field("normalMaterial", &InvincibilityCloak::normalMaterial);
  m.field("invincibilityMaterial", &InvincibilityCloak::invincibilityMaterial);
  m.message("SetShader", &InvincibilityCloak::SetShader);
  m.method("SetBlinkingDeath", &InvincibilityCloak::SetBlinkingDeath);
}

void InvincibilityCloak::OnEnable() {
  // Takes the look from the current state, so a cloak enabled late still matches it.
  if (dt::AgentHealth* h = gameObject().GetComponent<dt::AgentHealth>()) SetShader(!h->invincible);
}

void InvincibilityCloak::SetShader(bool isNormal) {
  dt::Renderer* r = targetRenderer.get();
  if (!r) return;
  // The list is copied, changed in one slot and assigned back whole, which leaves the other slots
  // as they were.
  std::vector<const dt::Material*> list = r->materials;
  if (materialIndex < 0 || materialIndex >= static_cast<int>(list.size())) {
    dt::Log::Error("InvincibilityCloak on '" + gameObject().Path() + "': materialIndex " +
                   std::to_string(materialIndex) + " is not a slot of the renderer");
    return;
  }
  list[static_cast<std::size_t>(materialIndex)] = isNormal ? normalMaterial : invincibilityMaterial;
  r->materials = list;
}

void InvincibilityCloak::SetBlinkingDeath() {
  StartSequence("Blink", Blink());
}

dt::Sequence InvincibilityCloak::Blink() {
  const dt::AgentHealth* h = gameObject().GetComponent<dt::AgentHealth>();
  const float removal = h ? h->bodyRemovalDelay : 0;
  // With a delay of 5 the blinking starts after 3.85 s and ends about 0.15 s before the removal.
  // This wait runs in real time, the loop below in game time.
  co_await WaitRealtime(removal - kBlinkLead);
  float elapsed = 0, lastToggle = 0;
  while (elapsed < kBlinkTime) {
    elapsed += worldTime().deltaTime;
    // Toggles on the first frame past the step: with frames of 0.02 s that is every third one.
    if (elapsed - lastToggle > kBlinkStep) {
      lastToggle = elapsed;
      if (dt::Renderer* r = targetRenderer.get()) {
        dt::GameObject& body = r->gameObject();
        body.SetActive(!body.activeSelf());
        ++blinks_;
      }
    }
    co_await NextFrame();
  }
}

REGISTER_COMPONENT(InvincibilityCloak);
