/*
 * Subscribes to health changes while enabled; OnHealth compares each value with the last and
 * starts the flash, which Update then fades.
 */
#include "level/HitFlash.h"

#include "platform/core/Time.h"
#include "player/playercontroller.h"

void HitFlash::OnEnable() {
  token_ = world().System<PlayerHealthChanged>().Add(this, [this](float val) { OnHealth(val); });
  left_ = 0;
  known_ = false;
  if (const playercontroller* p = player.get()) {
    known_ = true;
    // Divided by 100 because last_ is compared directly with the reported values.
    last_ = p->hitpoints / 100;
  }
  if (dt::CanvasGroup* g = flash.get()) g->SetAlpha(0);
}

void HitFlash::OnDisable() {
  world().System<PlayerHealthChanged>().Remove(token_);
  token_ = 0;
}

void HitFlash::OnHealth(float val) {
  // With no starting value known, the first report counts as a drop.
  const bool drop = !known_ || val < last_;
  known_ = true;
  last_ = val;
  if (!drop) return;
  // A hit during a fade restarts it at full length.
  left_ = duration;
  if (dt::CanvasGroup* g = flash.get()) g->SetAlpha(peakAlpha);
}

void HitFlash::Update() {
  if (left_ <= 0) return;
  // Real time: the flash still fades when a hit is followed by a frozen screen.
  left_ -= worldTime().unscaledDeltaTime;
  if (left_ < 0) left_ = 0;
  // Linear fade: with peak 0.8 and duration 0.35, 0.175 s left gives alpha 0.4.
  if (dt::CanvasGroup* g = flash.get())
    g->SetAlpha(duration > 0 ? peakAlpha * left_ / duration : 0);
}

void HitFlash::Describe(dt::Meta<HitFlash>& m) {
  m.field("flash", &HitFlash::flash);
  m.field("player", &HitFlash::player);
  m.field("peakAlpha", &HitFlash::peakAlpha);
  m.field("duration", &HitFlash::duration);
}

REGISTER_COMPONENT(HitFlash);
