#pragma once
// The on-foot player's body: walking, running, crouching, jumping, ladders and falls from
// the touch controls, step sounds, the rig animators and camera height, and the player's
// health with hurt sounds, fall damage, regeneration, the health bar and death.
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/WorldEvent.h"
#include "platform/physics/Physics.h"

namespace dt {
class AudioSource;
class Animator;
class CharacterController;
class Slider;
}  // namespace dt

class playerrotate;
class weaponselector;

// A subscriber of PlayerHealthChanged; `val` is the health divided by 100. A callback
// type, not a component, so it lives beside the event that uses it.
using PlayerHit = std::function<void(float val)>;
static_assert(std::is_same_v<PlayerHit, dt::Event<float>::Fn>);
// The world's player health changed: raised after each change with the health divided by 100.
using PlayerHealthChanged = dt::WorldEvent<struct PlayerHealthChangedTag, float>;

class playercontroller : public dt::Behaviour {
 public:
  bool respondstoInput = true;
  dt::Ref<dt::GameObject> mycamera;
  dt::Ref<dt::GameObject> reference;
  float jumpHeight = 2;
  float jumpinterval = 1.5f;
  float nextjump = 1.2f;
  float maxhitpoints = 1000;
  float hitpoints = 1000;
  bool testing = false;
  float regen = 100;
  const dt::AudioClip* deathSound = nullptr;
  std::vector<const dt::AudioClip*> hurtsounds;
  dt::Ref<dt::GameObject> recoilCamera;
  float gravity = 20;
  float speed = 4;
  float normalspeed = 4;
  float runspeed = 8;
  float crouchspeed = 1;
  float crouchHeight = 1;
  bool crouching = false;
  float normalHeight = 2;
  float camerahighposition = 1.75f;
  float cameralowposition = 0.9f;
  float cameranewpositionY = 0;
  dt::Vector3 cameranewposition;
  float cameranextposition = 1.75f;
  float dampTime = 2;
  dt::Vector3 forward{0, 0, 1};
  dt::Vector3 moveDirection;
  dt::Vector3 right;
  dt::Vector3 localvelocity;
  bool climbladder = false;
  dt::Vector3 ladderposition;
  dt::Vector3 ladderforward;
  dt::Vector3 climbdirection;
  float climbspeed = 2;
  bool canclimb = true;
  dt::Vector3 addVector;
  bool running = false;
  bool canrun = true;
  dt::Ref<dt::AudioSource> myAudioSource;
  dt::Ref<dt::AudioSource> myAudioSource2;
  const dt::AudioClip* walkloop = nullptr;
  const dt::AudioClip* runloop = nullptr;
  const dt::AudioClip* crouchloop = nullptr;
  const dt::AudioClip* climbloop = nullptr;
  const dt::AudioClip* jumpclip = nullptr;
  const dt::AudioClip* landclip = nullptr;
  dt::Vector3 targetDirection;
  bool canrun2 = true;
  dt::Vector3 targetVelocity;
  float falldamage = 0;
  float airTime = 0;
  float falltreshold = 2;
  bool prevGrounded = false;
  std::vector<const dt::Template*> Deadplayer;
  dt::Ref<dt::GameObject> weaponroot;
  dt::Ref<dt::Animator> weaponanimator;
  dt::Ref<dt::GameObject> head;
  dt::Ref<dt::Animator> headanimator;
  int mask = dt::Physics::kDefaultRaycastLayers;  // layers that block the crouch toggle
  dt::Ref<dt::CharacterController> controller;
  dt::Ref<playerrotate> rotatescript;
  dt::Ref<weaponselector> inventory;
  float nextcheck = 0;
  bool once = false;
  float hurtDuration = 0;
  dt::Ref<dt::Slider> healthSlider;
  // After a revive no hit hurts for this long (seconds of game time), so the player is not
  // put straight back to death in the fire that killed him; the cue shows meanwhile.
  float reviveGrace = 0;
  dt::Ref<dt::GameObject> graceCue;

  static void Describe(dt::Meta<playercontroller>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Takes a hit: the "Damage" message of bullets, explosions and strikes, and falls.
  void Damage(float damage);
  // Health pickups: no upper clamp.
  void AddHealth(int amount);
  // Answers "Respawned" (a revive): full health, the dead body left at death goes, and
  // the revive's grace begins.
  void Respawned();
  // Within the revive's grace: hits do no harm.
  bool Protected() const { return graceLeft_ > 0; }
  // Toggles crouching unless something is within 2.2 units overhead.
  void crouchcheck();

 private:
  void Walk(float h, float v, bool grounded);
  void Climb(float v);
  void StepSounds();
  void Die();
  void PlayHurtSound();
  void ReportHurtSounds();
  dt::Sequence HurtTimer();
  dt::Transform* MainCamera();

  dt::Ref<dt::Transform> mainCamera_;
  dt::Ref<dt::GameObject> deadBody_;
  float graceLeft_ = 0;
  bool reportedCamera_ = false;
  bool reportedHurtSounds_ = false;
};
