#pragma once
// The HUD's hit warning: every loss of the player's health flashes a red frame round the
// screen edges, fading out in a moment, so a player under fire sees it coming.
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

class playercontroller;

class HitFlash : public dt::Behaviour {
 public:
  dt::Ref<dt::CanvasGroup> flash;    // the red frame; its alpha is the flash
  dt::Ref<playercontroller> player;  // whose health is watched: the starting value
  float peakAlpha = 0.8f;
  float duration = 0.35f;  // real seconds from the hit to clear

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // What a health change shows: a drop flashes; a gain (a pickup, regeneration) does not.
  void OnHealth(float val);

  static void Describe(dt::Meta<HitFlash>& m);

 private:
  int token_ = 0;
  bool known_ = false;
  float last_ = 0;
  float left_ = 0;  // seconds of flash still to fade
};
