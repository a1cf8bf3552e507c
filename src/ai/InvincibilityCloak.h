#pragma once
// The look of a squad agent's invulnerability: another material in one slot of his body
// renderer while it lasts, and the body blinking in its last second before it is removed.
#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {
class Renderer;
}

class InvincibilityCloak : public dt::Behaviour {
 public:
  dt::Ref<dt::Renderer> targetRenderer;
  int materialIndex = 0;
  const dt::Material* normalMaterial = nullptr;
  const dt::Material* invincibilityMaterial = nullptr;

  static void Describe(dt::Meta<InvincibilityCloak>& m);

  void OnEnable() override;
  void SetShader(bool isNormal);
  void SetBlinkingDeath();

  int blinks() const { return blinks_; }

 private:
  dt::Sequence Blink();
  int blinks_ = 0;
};
