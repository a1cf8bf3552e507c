/*
 * Ties the shot to the spin of the barrels. The pose step turns the held fire button into a pose
 * plus a wanted speed and pitch, then AfterPose eases the real values towards them, turns the
 * barrels and drives the servo sound. Firing is allowed by the real speed, not the wanted one, so
 * a burst starts late.
 */
#include "player/minigun.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/playercontroller.h"

using dt::Vector3;

namespace {
// Must stay above kFiringSpeed: the easing only closes in on its target, so a target of 500 would
// hardly be reached.
constexpr float kSpunUp = 600;
constexpr float kAimPitch = 1;
constexpr float kIdlePitch = 0.3f;
constexpr float kTilt = -9;
}  // namespace

void minigun::Describe(dt::Meta<minigun>& m) {
  m.inherit<genericShooter>();
  m.field("servoAudioSource", &minigun::servoAudioSource);
  m.field("servosound", &minigun::servosound);
  m.field("fireSound", &minigun::fireSound);
  m.field("barrels", &minigun::barrels);
  m.field("barrelrotatedirection", &minigun::barrelrotatedirection);
  m.field("barrelsrotatespeed", &minigun::barrelsrotatespeed);
  m.field("wantedspeed", &minigun::wantedspeed);
  m.field("wantedpitch", &minigun::wantedpitch);
  m.field("pitchspeed", &minigun::pitchspeed);
  m.field("canfire2", &minigun::canfire2);
  m.field("ammoToReload", &minigun::ammoToReload);
  m.field("nextshot", &minigun::nextshot);
  m.field("shotinterval", &minigun::shotinterval);
  m.field("smoothdamping", &minigun::smoothdamping);
}

void minigun::PoseStep(bool running, float d) {
  dt::Transform& t = transform();
  if (retract) {
    // The barrels keep their targets while a grenade or a strike goes out.
    canaim = false;
    // Both gates close, so neither a shot nor another throw or strike can start meanwhile. This
    // function does not set canaim back to true.
    canfire = false;
    canfire2 = false;
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), retractPos, 2 * d));
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    return;
  }
  if (running) {
    canfire = false;
    canfire2 = false;
    wantedspeed = 0;
    wantedpitch = kIdlePitch;
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), runposition, d));
    wantedrotation = {runXrotation, runYrotation, 0};
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    return;
  }
  canfire2 = true;
  wantedrotation = {kTilt, 0, 0};
  static const dt::InputButton kFire = dt::Input::Button("Fire1");
  // Fire1 counts as held as a button or as an axis pushed past 0.1.
  const bool held = dt::Input::GetButton(kFire) || dt::Input::GetAxisRaw(kFire.axis()) > 0.1f;
  if (held && canaim) {
    inaccuracy = spreadAim;
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), aimposition, d));
    nextField = aimFOV;
    weaponnextfield = weaponaimFOV;
    wantedspeed = kSpunUp;
    wantedpitch = kAimPitch;
  } else {
    inaccuracy = spreadNormal;
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), normalposition, d));
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    wantedspeed = 0;
    wantedpitch = kIdlePitch;
  }
  // Uses the speed from the previous frame, since AfterPose runs after this step.
  canfire = barrelsrotatespeed >= kFiringSpeed;
}

void minigun::AfterPose() {
  const float frame = worldTime().deltaTime;
  // Covers a share of the remaining gap each frame: at 0.02 s that is 4 percent, so the first step
  // from rest adds 24. Reaching 500 takes about 0.9 s.
  barrelsrotatespeed = dt::Mathf::Lerp(barrelsrotatespeed, wantedspeed, 2 * frame);
  pitchspeed = dt::Mathf::Lerp(pitchspeed, wantedpitch, 2 * frame);
  if (dt::GameObject* b = barrels.get())
    b->transform().Rotate(barrelrotatedirection, frame * barrelsrotatespeed);
  dt::AudioSource* servo = servoAudioSource.get();
  if (!servo) return;
  servo->pitch = pitchspeed;
  // The easing towards 0 leaves a tiny remainder for a long time, so the whine ends at a small
  // threshold instead of at 0.
  if (barrelsrotatespeed >= kServoSpeed) {
    if (!servo->isPlaying()) {
      servo->clip = servosound;
      servo->loop = true;
      servo->Play();
    }
  } else if (servo->isPlaying()) {
    servo->Stop();
  }
}

void minigun::fire() {
  if (!ReadyToShoot() || barrelsrotatespeed < kFiringSpeed) return;
  Shoot(-0.05f, -0.01f, fireSound, 0.1f);
}

REGISTER_COMPONENT(minigun);
