#pragma once
// A squad agent's shot (pooled): flies straight from where it was fired and, on its first
// solid hit outside its shooter, sends "Damage" up the hit object unless that carries the
// friendly tag. Every such hit is announced through its world's AgentBulletHit, with where the
// shot started, so the game can show where it came from.
#include <string>

#include "platform/core/Reflection.h"
#include "platform/core/WorldEvent.h"
#include "platform/physics/Physics.h"

namespace dt {

// A shot hit a target (not friendly): the object hit, where the shot started.
using AgentBulletHit = WorldEvent<struct AgentBulletHitTag, GameObject&, const Vector3&>;

class AgentBullet : public Behaviour {
 public:
  float speed = 60;  // metres per second
  float damage = 8;
  float lifetime = 1.5f;
  std::string friendlyTag = "Enemy";
  int hitMask = Physics::kDefaultRaycastLayers;

  static void Describe(Meta<AgentBullet>& m);

  // Starts the flight along `direction` from where the bullet stands.
  void Fire(const Vector3& direction, GameObject* shooter);
  Vector3 origin() const { return origin_; }

  void Update() override;

 private:
  bool Friendly(const GameObject& go) const;
  void Finish();

  Vector3 direction_{0, 0, 1};
  Vector3 origin_{};
  Ref<GameObject> shooter_;
  float age_ = 0;
  bool flying_ = false;
};

}  // namespace dt
