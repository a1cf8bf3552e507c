#pragma once
// The reference firearm on each weapon object: reads fire, aim, reload, grenade and melee,
// moves the weapon between its hip, aim, run and put-away poses, zooms both cameras,
// counts magazine and reserve, plays the weapon's clips and sounds, ejects cases, flashes
// the muzzle and hands each shot to the hit-scan on its `rayfirer` child.
#include <initializer_list>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace dt {
class Animation;
class AudioSource;
class Camera;
}  // namespace dt

class camerarotate;
class playercontroller;
class raycastfire;
class weaponselector;

class genericShooter : public dt::Behaviour {
 public:
  dt::Vector3 normalposition;
  dt::Vector3 aimposition;
  dt::Vector3 retractPos;
  float aimFOV = 45;
  float normalFOV = 65;
  float weaponnormalFOV = 32;
  float weaponaimFOV = 20;
  float speed = 1;
  dt::Ref<dt::AudioSource> myAudioSource;
  dt::Ref<dt::AudioSource> fireAudioSource;
  const dt::AudioClip* emptySound = nullptr;
  const dt::AudioClip* readySound = nullptr;
  const dt::AudioClip* reloadSound = nullptr;
  int projectilecount = 1;
  float inaccuracy = 0.02f;
  float spreadNormal = 0.08f;
  float spreadAim = 0.02f;
  float force = 500;
  float damage = 50;
  float range = 100;
  const dt::AnimationClip* fireAnim = nullptr;
  float fireAnimSpeed = 1.1f;
  const dt::AnimationClip* reloadAnim = nullptr;
  const dt::AnimationClip* readyAnim = nullptr;
  const dt::AnimationClip* hideAnim = nullptr;
  const dt::Template* shell = nullptr;
  dt::Ref<dt::GameObject> shellPos;
  float shellejectdelay = 0;
  int ammo = 200;
  int currentammo = 20;
  int clipSize = 20;
  dt::Ref<dt::GameObject> muzzle;
  dt::Ref<dt::GameObject> muzzlesmoke;
  dt::Ref<dt::GameObject> clipShell;
  dt::Ref<dt::Camera> weaponcamera;
  dt::Ref<dt::GameObject> recoilCamera;
  float runXrotation = 20;
  float runYrotation = 0;
  dt::Vector3 runposition;
  float nextField = 65;
  float weaponnextfield = 32;
  dt::Vector3 wantedrotation;
  bool canaim = true;
  bool canfire = true;
  bool canreload = true;
  bool retract = false;
  bool isreloading = false;
  // Set by the auto-reload assist while it has charges: each reload this gun starts then
  // uses up a charge. An empty magazine with rounds in reserve reloads either way.
  bool autoReload = false;
  dt::Ref<dt::GameObject> grenadethrower;
  dt::Ref<dt::GameObject> meleeweapon;
  dt::Ref<dt::GameObject> rayfirer;
  dt::Ref<dt::GameObject> player;
  dt::Ref<raycastfire> weaponfirer;
  dt::Ref<playercontroller> playercontrol;
  dt::Ref<weaponselector> inventory;
  dt::Ref<camerarotate> cameracontroller;
  dt::Ref<dt::Animation> myanimation;

  static void Describe(dt::Meta<genericShooter>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // "doRetract": plays the put-away clip.
  void doRetract();
  // "doNormal": the draw routine.
  void doNormal();
  // Adds rounds to the reserve and tells the inventory; a gun that ran dry may reload again.
  void pickAmmo(int inventoryAmmo);
  // One shot (nothing while paused or while a weapon clip plays).
  virtual void fire();
  // Starts a reload unless a clip plays, reloading is blocked or one runs already.
  void reload();

 protected:
  // What the firearm variants change; the defaults are this reference firearm's.

  // The hip, aim, run and put-away poses (sets the gates, spread and view targets).
  virtual void PoseStep(bool running, float d);
  // Runs after the pose step each frame.
  virtual void AfterPose() {}
  // Whether "Reload" starts a reload of a magazine that is not empty.
  virtual bool ReloadButtonWorks() const { return true; }
  // The gate for grenade throws and melee strikes.
  virtual bool CanThrowOrStrike() const { return canfire; }
  // Starts the reload itself (clip, sound and the timed ammunition move).
  virtual void StartReload();
  // Called when a reload moves the rounds into the magazine.
  virtual void RoundsLoaded() {}
  // Copies the shot values into the hit-scan child.
  virtual void HandToHitScan();

  // The reference shot with the kick drawn from [kickMin, kickMax]; `sound` plays on
  // `fireAudioSource` with a pitch of 0.9 + pitchSpread * random when set.
  void Shoot(float kickMin, float kickMax, const dt::AudioClip* sound, float pitchSpread);
  void Kick(float kickMin, float kickMax);
  // One hit-scan shot with its tracer from `from`.
  void HitScanShot(const dt::Ref<dt::GameObject>& from);
  void PlayFireSound(dt::AudioSource* source, const dt::AudioClip* clip, float pitchSpread);
  // A reload over `anim` whose rounds move after `firstPart` of its length.
  void BeginReload(const dt::AnimationClip* anim, const dt::AudioClip* sound, float firstPart);
  // Takes the rounds from the reserve into the magazine and tells the inventory.
  void MoveRounds(int rounds);
  void ReopenAfterReload();
  void AddClips(std::initializer_list<const dt::AnimationClip*> clips);
  bool PlayClip(const dt::AnimationClip* clip, float playSpeed = 1);
  bool AnimationPlaying() const;
  // Whether a shot may go now: not paused, no weapon clip playing, a round in the magazine.
  bool ReadyToShoot() const;
  void PlayOnce(const dt::AudioClip* clip);
  dt::Sequence MuzzleFlash(dt::Ref<dt::GameObject> flash, dt::Ref<dt::GameObject> smoke);
  dt::Sequence ShellSequence(float delay, dt::Ref<dt::GameObject> at);

 private:
  dt::Camera* MainCamera();
  dt::Sequence ReloadSequence(float w, float firstPart);
  dt::Sequence MagazineSequence(float t);
  dt::Sequence ThrowSequence();
  dt::Sequence MeleeSequence();
  void ReportOnce(bool& flag, const std::string& what);

  // Puts the weapon back in hand after a throw or a strike, finished or cut short.
  void EndThrowOrStrike(dt::Ref<dt::GameObject>& part);

  dt::Ref<dt::Camera> mainCamera_;
  bool reportedCamera_ = false;
  bool reportedHitScan_ = false;
  bool reportedInventory_ = false;
};
