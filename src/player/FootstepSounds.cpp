#include "player/FootstepSounds.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"

namespace {
// The ground is looked for from just above the feet to a little below them.
constexpr float kRayLift = 0.3f, kRayLength = 0.8f;
// Slower than this the feet are still (a slide on a slope, a push).
constexpr float kStill = 0.3f;
}  // namespace

void FootstepSurface::Describe(dt::Meta<FootstepSurface>& m) {
  m.field("tag", &FootstepSurface::tag);
  m.field("steps", &FootstepSurface::steps);
}

void FootstepSounds::Describe(dt::Meta<FootstepSounds>& m) {
  m.field("controller", &FootstepSounds::controller);
  m.field("source", &FootstepSounds::source);
  m.field("loop", &FootstepSounds::loop);
  m.field("surfaces", &FootstepSounds::surfaces);
  m.field("stride", &FootstepSounds::stride);
  m.field("runStride", &FootstepSounds::runStride);
  m.field("runSpeed", &FootstepSounds::runSpeed);
  m.field("volume", &FootstepSounds::volume);
  m.field("mask", &FootstepSounds::mask);
}

void FootstepSounds::Start() {
  lastPosition_ = transform().position();
  travelled_ = 0.5f * stride;
  if (const dt::AudioSource* l = loop.get()) loopVolume_ = l->volume;
}

const FootstepSurface* FootstepSounds::SurfaceUnder() const {
  dt::RaycastHit hit;
  const dt::Vector3 from = transform().position() + dt::Vector3{0, kRayLift, 0};
  if (!dt::Physics::Raycast(from, dt::Vector3::down(), &hit, kRayLength, mask,
                            dt::QueryTriggerInteraction::Ignore))
    return nullptr;
  const dt::Collider* c = hit.collider.get();
  if (!c) return nullptr;
  const std::string& tag = c->gameObject().tag();
  for (const FootstepSurface& s : surfaces)
    if (s.tag == tag && !s.steps.empty()) return &s;
  return nullptr;
}

void FootstepSounds::Update() {
  const dt::Vector3 p = transform().position();
  const float moved = std::hypot(p.x - lastPosition_.x, p.z - lastPosition_.z);
  lastPosition_ = p;
  const dt::CharacterController* cc = controller.get();
  const float dt = worldTime().deltaTime;
  const bool walking = cc && cc->isGrounded() && dt > 0 && moved > kStill * dt;
  if (!walking) {
    // A new walk starts with a step half a stride on, not a full one.
    walking_ = false;
    travelled_ = 0.5f * stride;
    return;
  }
  travelled_ += moved;
  const float length = moved / dt >= runSpeed ? runStride : stride;
  const bool step = travelled_ >= length;
  if (!step && walking_) return;
  // The ground is looked at as a walk starts and once a step: its tag picks the recordings,
  // and the loop is heard only where it has none.
  walking_ = true;
  under_ = SurfaceUnder();
  if (dt::AudioSource* l = loop.get()) l->volume = under_ ? 0.0f : loopVolume_;
  if (!step) return;
  travelled_ = std::fmod(travelled_, length);
  dt::AudioSource* s = source.get();
  if (!under_ || !s) return;
  lastStep_ = under_->steps[next_++ % under_->steps.size()];
  s->PlayOneShot(lastStep_, volume);
}

REGISTER_COMPONENT(FootstepSounds);
