#pragma once
// Particle bullets that hurt patrol guards: each particle of this object's particle system
// that hits a guard (tag "PatrolAi") takes `damage` off his hit points, and the hit that
// takes the last ones runs his death.
#include "platform/core/Reflection.h"

class OnParticleBulletCollision : public dt::Behaviour {
 public:
  int damage = 0;

  static void Describe(dt::Meta<OnParticleBulletCollision>& m);

  void OnParticleCollision(dt::GameObject& other) override;
};
