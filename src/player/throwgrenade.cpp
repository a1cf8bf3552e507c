/*
 * Throws a grenade in two steps: throwstuff() takes it from the weaponselector's count at once,
 * and Release() creates the projectile after ejectdelay and pushes it. inHand_ is true between the
 * two, which is how OnDisable() knows whether a grenade is still owed back.
 */
#include "player/throwgrenade.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "player/weaponselector.h"

void throwgrenade::Describe(dt::Meta<throwgrenade>& m) {
  m.field("throwforce", &throwgrenade::throwforce);
  m.field("ejectdelay", &throwgrenade::ejectdelay);
  m.field("projectile", &throwgrenade::projectile);
  m.field("throwSound", &throwgrenade::throwSound);
  m.field("myAudioSource", &throwgrenade::myAudioSource);
  m.field("player", &throwgrenade::player);
  m.message("throwstuff", &throwgrenade::throwstuff);
}

void throwgrenade::Awake() {
  myanimation = gameObject().GetComponent<dt::Animation>();
}

void throwgrenade::throwstuff() {
  // The rig names its player; a thrower without one takes the scene's player by his inventory.
  if (!inventory) {
    if (dt::GameObject* p = player.get())
      inventory = p->GetComponent<weaponselector>();
    else
      inventory = gameObject().world().FindObjectOfType<weaponselector>();
  }
  weaponselector* inv = inventory.get();
  dt::Animation* anim = myanimation.get();
  // Tested before anything is taken, so a refused call costs no grenade and leaves a running throw
  // alone.
  if (!inv || (anim && anim->isPlaying()) || inv->grenade <= 0) return;
  inv->grenade -= 1;
  inHand_ = true;
  StartSequence("Release", Release(ejectdelay));
  if (dt::AudioSource* s = myAudioSource.get()) {
    s->clip = throwSound;
    s->pitch = 0.9f + 0.1f * dt::Random::value();
    s->Play();
  }
  if (anim) anim->Play("throwAnim");
}

void throwgrenade::OnDisable() {
  if (!inHand_) return;
  inHand_ = false;
  if (weaponselector* inv = inventory.get()) inv->grenade += 1;
}

dt::Sequence throwgrenade::Release(float delay) {
  co_await Wait(delay);
  // From here the grenade counts as thrown, and OnDisable() no longer gives it back.
  inHand_ = false;
  if (!projectile) co_return;
  const dt::Transform& t = transform();
  dt::Ref<dt::GameObject> thrown =
      gameObject().world().Instantiate(*projectile, t.position(), t.rotation());
  // The push waits a frame after the object is created. The object may be gone by then, so it is
  // held as a Ref and looked up again.
  co_await NextFrame();
  // The push is along the grenade's own axes, a quarter as strong upwards as forwards: a
  // throwforce of 200 gives 50 up and 200 ahead.
  if (dt::GameObject* g = thrown.get())
    if (dt::Rigidbody* body = g->GetComponent<dt::Rigidbody>())
      body->AddRelativeForce({0, throwforce * 0.25f, throwforce});
}

REGISTER_COMPONENT(throwgrenade);
