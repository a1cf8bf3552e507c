/*
 * Works from the car's read-outs at two rates: crashes are found in fixed steps, by comparing the
 * speeds of neighbouring steps, while the loops follow revs and slide each frame.
 */
#include "platform/vehicle/CarSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/CarController.h"

namespace dt {

void CarSound::Describe(Meta<CarSound>& m) {
  m.field("engine", &CarSound::engine);
  m.field("skid", &CarSound::skid);
  m.field("crash", &CarSound::crash);
  m.field("crashClip", &CarSound::crashClip);
  m.field("idlePitch", &CarSound::idlePitch);
  m.field("maxPitch", &CarSound::maxPitch);
  m.field("skidFrom", &CarSound::skidFrom);
  m.field("skidMinSpeed", &CarSound::skidMinSpeed);
  m.field("crashSpeedLoss", &CarSound::crashSpeedLoss);
}

// Searched for on first use and kept, then searched again whenever the reference is empty.
CarController* CarSound::Car() {
  if (!car_) car_ = gameObject().GetComponentInParent<CarController>();
  return car_.get();
}

void CarSound::OnEnable() {
  // The first fixed step after enabling only records the speed, so a change made while disabled is
  // not heard as a crash.
  fresh_ = true;
}

// Play and Stop are called only on a change of state, so a running loop is not started over each
// frame.
void CarSound::Loop(AudioSource* source, bool on, float volume, float pitch) {
  if (!source || !source->isActiveAndEnabled()) return;
  source->volume = volume;
  source->pitch = pitch;
  if (on && !source->isPlaying())
    source->Play();
  else if (!on && source->isPlaying())
    source->Stop();
}

void CarSound::FixedUpdate() {
  CarController* car = Car();
  if (!car) return;
  const float speed = car->speed();
  // Compares magnitudes: 12 to 7 m/s in one step loses 5, more than 4, and counts even without a
  // source to play it.
  if (!fresh_ && std::fabs(lastSpeed_) - std::fabs(speed) > crashSpeedLoss) {
    ++crashes_;
    if (AudioSource* s = crash.get(); s && s->isActiveAndEnabled()) {
      if (crashClip)
        s->PlayOneShot(crashClip);
      else
        s->Play();
    }
  }
  fresh_ = false;
  lastSpeed_ = speed;
}

void CarSound::Update() {
  CarController* car = Car();
  if (!car) return;
  const float span = car->maxRpm - car->idleRpm;
  const float revs = span > 0 ? std::clamp((car->rpm() - car->idleRpm) / span, 0.0f, 1.0f) : 0;
  Loop(engine.get(), car->engineRunning, 1, idlePitch + (maxPitch - idlePitch) * revs);
  // With skidFrom at 0.15, a skid of 0.575 gives 0.425 / 0.85 = 0.5 volume.
  const float slide = car->wheelsOnGround() > 0 && std::fabs(car->speed()) > skidMinSpeed
                          ? std::clamp((car->skid() - skidFrom) / (1 - skidFrom), 0.0f, 1.0f)
                          : 0.0f;
  Loop(skid.get(), slide > 0, slide, 1);
}

}  // namespace dt

using dt::CarSound;
REGISTER_COMPONENT(CarSound);
