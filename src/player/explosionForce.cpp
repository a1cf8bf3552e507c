/*
 * Applies a blast in a single pass from Start: bodies are pushed, each Health in reach is damaged
 * once, and two messages travel upwards from the objects hit. The targets are held in Refs and
 * checked again before use, because the pass itself can remove them.
 */
#include "player/explosionForce.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kits/Health.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kUpwardsModifier = 3;
}  // namespace

void explosionForce::Describe(dt::Meta<explosionForce>& m) {
  m.field("radius", &explosionForce::radius);
  m.field("power", &explosionForce::power);
  m.field("waitTime", &explosionForce::waitTime);
  m.field("damage", &explosionForce::damage);
  m.field("explodeSounds", &explosionForce::explodeSounds);
  m.field("myrotation", &explosionForce::myrotation);
  m.field("isPlayerFired", &explosionForce::isPlayerFired);
}

void explosionForce::RearrangeSounds() {
  if (explodeSounds.size() < 2) {
    dt::Log::Error("explosionForce on '" + gameObject().Path() +
                   "': needs at least two explodeSounds; they stay as they are");
    return;
  }
  // Starting at 1 leaves slot 0 out of the draw, which is why a list of one has nothing to pick.
  const int d = dt::Random::Range(1, static_cast<int>(explodeSounds.size()));
  explodeSounds[static_cast<std::size_t>(d)] = explodeSounds[0];
  const dt::AudioSource* s = myaudio.get();
  explodeSounds[0] = s ? s->clip : nullptr;
}

void explosionForce::Start() {
  dt::GameObject& go = gameObject();
  dt::World& world = go.world();
  // Replaces the rotation the object was created with, so the blast faces the same way whatever
  // direction it came from.
  transform().SetRotation(dt::Quaternion::Euler(myrotation));
  myaudio = go.GetComponent<dt::AudioSource>();
  // The removal is delayed by waitTime, so go can still be passed to Damage below.
  world.Destroy(&go, waitTime);
  RearrangeSounds();

  const dt::Vector3 centre = transform().position();
  // Copies: the handlers of the messages below may move or remove what they hit.
  std::vector<dt::Ref<dt::Collider>> inRange;
  for (dt::Collider* c : dt::Physics::OverlapSphere(centre, radius)) inRange.emplace_back(c);
  // A character's hit points take the blast once, however many of its colliders it reaches:
  // the "Damage" message alone does not lower an enemy's health.
  std::vector<dt::Ref<dt::Health>> hurt;
  for (const dt::Ref<dt::Collider>& ref : inRange) {
    dt::Collider* c = ref.get();
    if (!c) continue;
    // Damage or the first message may destroy the object, hence the fresh check of target before
    // each message.
    dt::Ref<dt::GameObject> target = &c->gameObject();
    if (dt::Rigidbody* body = c->attachedRigidbody())
      body->AddExplosionForce(power, centre, radius, kUpwardsModifier);
    // The search goes up the parents, so three colliders of one character lead to the same Health:
    // it takes damage once, while the messages are sent per collider.
    if (dt::Health* h = target->GetComponentInParent<dt::Health>();
        h && std::find(hurt.begin(), hurt.end(), dt::Ref<dt::Health>(h)) == hurt.end()) {
      hurt.emplace_back(h);
      h->Damage(damage, centre, dt::Vector3::zero(), radius, &go);
    }
    if (dt::GameObject* t = target.get())
      t->SendMessageUpwards("Damage", damage, dt::SendMessageOptions::DontRequireReceiver);
    if (dt::GameObject* t = target.get())
      t->SendMessageUpwards("HasPlayerFiredGrenade", isPlayerFired,
                            dt::SendMessageOptions::DontRequireReceiver);
  }
}

REGISTER_COMPONENT(explosionForce);
