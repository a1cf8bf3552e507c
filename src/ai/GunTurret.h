#pragma once
// The gun of an armed enemy: engages the player who enters its trigger zone, turns its head
// to him and fires pooled projectiles from the rifle's muzzle at a fixed rate while in
// range, as long as its owner's `isfire` allows it (in levels 7, 9 and 10 always). Every
// shot flies from the fire point at the centre of the target's body, so it meets a player
// who crouches or stands above or below the gun.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {
class AudioSource;
class Collider;
}  // namespace dt
class TerrorBehaviour1;

class GunTurret : public dt::Behaviour {
 public:
  dt::Ref<dt::Transform> target;
  dt::Ref<TerrorBehaviour1> isfire;  // the owner, found at creation
  dt::Ref<dt::Transform> turretHead;
  float rotationSpeed = 5;
  dt::Ref<dt::Transform> firePoint;
  const dt::Template* projectile = nullptr;
  float fireRange = 20;
  float fireRate = 10;
  const dt::Template* muzzleFlash = nullptr;
  dt::Ref<dt::Transform> muzzleFlashLocation;
  const dt::Template* smoke = nullptr;
  dt::Ref<dt::Transform> smokeLocation;
  const dt::AudioClip* fireSound = nullptr;
  float fireSoundDelay = 0;
  // How much of a moving target's way the shots allow for: 0 fires at where he is, 1 at
  // where its shot meets him if he keeps going.
  float lead = 0;
  // How far the gun answers whoever hurt its owner, wherever he stands (0: its fireRange).
  float answerRange = 0;
  int targetLayers = 0;              // not consulted
  float targetHeightDifference = 4;  // not consulted

  static void Describe(dt::Meta<GunTurret>& m);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(dt::Collider& other) override;
  void OnTriggerExit(dt::Collider& other) override;

  // Engaging a target (the turret's own on/off; the component's enabled flag is the
  // enemy's life, switched off for good at his death).
  bool engaged() const { return engaged_; }
  // Its owner was hurt: engages `foe` (the owner's target) from now on, inside or outside
  // the zone, out to answerRange.
  void Answer(dt::GameObject& foe);
  bool answering() const { return answering_; }
  // Where the next shot goes: the centre of the target's collider as it is now.
  dt::Vector3 AimPoint() const;
  // Where a shot from `from` at `speed` meets the target, allowing `lead` for its motion.
  dt::Vector3 LeadPoint(const dt::Vector3& from, float speed) const;
  float lastFireTime() const { return lastFireTime_; }
  int shotsFired() const { return shotsFired_; }

 private:
  bool Permitted() const;
  // The level lets its turrets fire whenever the player is in their zone.
  bool firesInZone_ = false;
  void Fire();
  void StopTargeting();
  void ReportOnce(bool& flag, const std::string& what);
  dt::Sequence PlaySoundLater(float delay);

  float fireDelay_ = 0.1f;
  float lastFireTime_ = -0.1f;
  float sqrFireRange_ = 400;
  dt::Ref<dt::Transform> node_;
  dt::Ref<dt::Collider> targetBody_;  // the collider that entered, whose centre is aimed at
  dt::Ref<dt::AudioSource> audio_;
  std::vector<dt::Ref<dt::Collider>> colliders_;
  bool engaged_ = false;
  bool answering_ = false;
  int hubToken_ = 0;
  int shotsFired_ = 0;
  bool reportedFirePoint_ = false, reportedProjectile_ = false;
};
