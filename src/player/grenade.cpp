/*
 * Runs a fuse from Start and, when it ends or explode is called directly, spawns the blast at the
 * grenade's pose, marks it as the player's and removes the grenade.
 */
#include "player/grenade.h"

#include "platform/core/World.h"
#include "player/explosionForce.h"

void grenade::Describe(dt::Meta<grenade>& m) {
  m.field("explosion", &grenade::explosion);
  m.field("waitTime", &grenade::waitTime);
  m.field("hitpoints", &grenade::hitpoints);
  m.method("explode", &grenade::explode);
}

void grenade::Start() {
  StartSequence("Fuse", Fuse());
}

dt::Sequence grenade::Fuse() {
  co_await Wait(waitTime);
  explode();
}

void grenade::explode() {
  dt::World& world = gameObject().world();
  if (explosion) {
    const dt::Transform& t = transform();
    // The blast works in its own start, so the flag is set before that comes.
    if (dt::GameObject* blast = world.Instantiate(*explosion, t.position(), t.rotation()))
      if (explosionForce* e = blast->GetComponentInChildren<explosionForce>())
        e->isPlayerFired = true;
  }
  // Reached with or without a blast template, so a grenade with no explosion set still disappears.
  world.Destroy(&gameObject());
}

REGISTER_COMPONENT(grenade);
