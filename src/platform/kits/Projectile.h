#pragma once
// A shot of the character kit: flies straight from where it was spawned once initialised,
// and on its first solid hit deals its damage, pushes what it hit, shows the impact and goes
// back to the object pool. A hit on the player's body sends it "Damage" instead of a push.
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

namespace dt {

class Collider;

class Projectile : public Behaviour {
 public:
  // Layer whose objects take no health damage from shots.
  static constexpr int kNoDamageLayer = 30;

  // --- scene data ---
  float speed = 40;        // metres per second
  float damage = 10;       // dealt to a health component
  float impactForce = 10;  // push on a rigid body
  float lifetime = 3;      // seconds of flight before it gives up
  int hitMask = Physics::kDefaultRaycastLayers;
  const Template* explosion = nullptr;     // spawned instead of dealing damage, if set
  const Template* impactEffect = nullptr;  // spawned where it hits, if set
  std::string hitEvent;                    // raised on the hit object's event hub, if set
  // The player's body: objects carrying this component get "Damage" with playerDamage.
  std::string playerComponent = "playercontroller";
  float playerDamage = 10;
  bool returnToPool = true;  // false leaves the spent shot where it stopped

  static void Describe(Meta<Projectile>& m);

  // Starts the flight along `direction` (normalised here), spinning by `torque` degrees per
  // second about each axis. `shooter` is reported as the attacker.
  void Initialize(const Vector3& direction, const Vector3& torque = {},
                  GameObject* shooter = nullptr);
  bool flying() const { return flying_; }

  void OnEnable() override;
  void Update() override;

 private:
  // The first solid collider on the segment that this shot does not ignore.
  bool Sweep(const Vector3& from, const Vector3& to, RaycastHit* hit);
  void Impact(const RaycastHit& hit);
  void Finish();

  Vector3 direction_{};
  Vector3 torque_{};
  Ref<GameObject> shooter_;
  Ref<Collider> own_;
  float age_ = 0;
  bool flying_ = false;
};

}  // namespace dt
