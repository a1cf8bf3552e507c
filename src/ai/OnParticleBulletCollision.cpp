/*
 * Hands damage to the Patrol component of a struck guard; a hit on the player is only logged, and
 * a tagged object without a Patrol is passed over.
 */
#include "ai/OnParticleBulletCollision.h"

#include "ai/Patrol.h"
#include "platform/core/Log.h"

void OnParticleBulletCollision::Describe(dt::Meta<OnParticleBulletCollision>& m) {
  m.field("damage", &OnParticleBulletCollision::damage);
}

void OnParticleBulletCollision::OnParticleCollision(dt::GameObject& other) {
  if (other.CompareTag("Player")) dt::Log::Info("Hit : " + other.name());
  if (!other.CompareTag("PatrolAi")) return;
  Patrol* guard = other.GetComponent<Patrol>();
  if (guard) guard->TakeDamage(damage);
}

REGISTER_COMPONENT(OnParticleBulletCollision);
