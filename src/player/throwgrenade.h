#pragma once
// The grenade thrower, a child of each firearm that the throw activates: takes a grenade
// from the inventory, plays the throw, and releases a grenade object forwards and up.
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace dt {
class Animation;
class AudioSource;
}  // namespace dt

class weaponselector;

class throwgrenade : public dt::Behaviour {
 public:
  float throwforce = 200;
  float ejectdelay = 1;  // seconds from the throw to the release
  const dt::Template* projectile = nullptr;
  const dt::AudioClip* throwSound = nullptr;
  dt::Ref<dt::AudioSource> myAudioSource;
  dt::Ref<dt::GameObject> player;
  dt::Ref<weaponselector> inventory;
  dt::Ref<dt::Animation> myanimation;

  static void Describe(dt::Meta<throwgrenade>& m);

  void Awake() override;
  // A throw put away before the grenade left the hand gives the grenade back.
  void OnDisable() override;
  // "throwstuff": one throw if a grenade is left and no throw is under way.
  void throwstuff();

 private:
  dt::Sequence Release(float delay);

  bool inHand_ = false;  // taken from the inventory, not yet released
};
