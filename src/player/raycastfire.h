#pragma once
// The hit-scan of a firearm, on a child of the weapon: aims a spread ray every frame, tints
// the crosshair by what it points at, and per shot damages what the ray hits, pushes its
// rigid body, draws a tracer and leaves an impact effect chosen by the surface tag. The
// same component carries out melee strikes.
#include <string_view>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace dt {
class Camera;
class Canvas;
class Health;
class Image;
}  // namespace dt

class HitMarker;
class weaponselector;

class raycastfire : public dt::Behaviour {
 public:
  float force = 500;
  float damage = 50;
  float range = 100;
  int mask = dt::Physics::kDefaultRaycastLayers;
  int projectilecount = 1;
  float inaccuracy = 0.1f;
  const dt::Template* lineprefab = nullptr;
  dt::Ref<dt::GameObject> currentmuzzle;
  const dt::Template* impactnormal = nullptr;
  const dt::Template* impactconcrete = nullptr;
  const dt::Template* impactwood = nullptr;
  const dt::Template* impactblood = nullptr;
  const dt::Template* impactwater = nullptr;
  const dt::Template* impactmetal = nullptr;
  const dt::Template* impactglass = nullptr;
  const dt::Template* impactmelee = nullptr;
  const dt::Template* impactnodecal = nullptr;
  dt::Ref<weaponselector> inventory;
  dt::Ray ray;
  dt::RaycastHit hit;
  dt::RaycastHit hit2;
  dt::Vector3 fwrd;
  dt::Ref<dt::Image> crossHire;
  dt::Ref<HitMarker> hitMarker;  // shown for every hit on something that can be hurt

  static void Describe(dt::Meta<raycastfire>& m);

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // One shot of `projectilecount` bullets along this frame's ray (not while paused).
  void fire();
  // A melee strike straight ahead over 3 units; also the answer to "melee".
  void fireMelee();

 private:
  void Bullet();
  // The impact template for a surface tag, or nullptr for tags that leave none.
  const dt::Template* ImpactFor(std::string_view tag) const;
  void PlaceImpact(const dt::Template* impact, const dt::RaycastHit& at);
  dt::GameObject* Attacker();
  // The extra damage of a hit on a collider named "head"; the first one on each character
  // counts for the level's head-shot reward and spends an auto-head-shot charge.
  void HeadShot(dt::Health& health);
  // A hit on a squad agent's gun that leaves him alive shows its damaged look (its first
  // child) in place of its own.
  void ShowDamagedGun(dt::GameObject& gun);
  // The crosshair's centre in viewport coordinates (the screen centre without one).
  dt::Vector3 CrosshairViewport();
  // The point under the crosshair, within `range` of the main camera; false without a
  // main camera.
  bool CrosshairPoint(dt::Vector3* point);

  dt::Ref<dt::GameObject> attacker_;
  dt::Ref<dt::Canvas> canvas_;  // the crosshair's, looked up once per crosshair
  dt::Ref<dt::Image> canvasOf_;
  dt::Ref<dt::Camera> view_;
  bool reportedMuzzle_ = false;
};
