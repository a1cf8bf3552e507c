#pragma once
// On the gameplay screen's canvas: the auto-aim assist's target (the nearest of its listed
// enemies) under the crosshair while it is on, the crosshair's rest while both assists are
// off, and the toggle of the auto-head-shot assist. While auto-aim is on the list holds the
// scene's living enemies on screen and within `reach`, gathered a few times a second, so
// enemies that come on screen, spawn or die change the target. The crosshair goes onto the
// middle of the target's body, where the shot through it strikes at any range.
#include <vector>

#include "platform/core/GameObject.h"

namespace dt {
class Camera;
class Collider;
class UIRect;
}  // namespace dt

class EnemyBehaviour;

class AutoAimScript : public dt::Behaviour {
 public:
  dt::Ref<dt::UIRect> Crosshire;
  std::vector<dt::Ref<EnemyBehaviour>> EnemiesList;
  float reach = 100;  // metres from the player: the firearms' range

  static void Describe(dt::Meta<AutoAimScript>& m);

  void Start() override;
  void Update() override;

  // The auto-head-shot toggle (a button): on only with charges; switches auto-aim off.
  void AutoHeadshoot();
  // Chooses the nearest listed enemy as the target; the earliest wins a tie.
  void Checkmindistance();
  // Puts `UI_Element` over `WorldObject` as the main camera sees it: over the middle of his
  // body when he is the target.
  void changepos(dt::GameObject* WorldObject, dt::UIRect* UI_Element, dt::GameObject* canves);

  dt::GameObject* target() const { return ObjectEnemy.get(); }

 private:
  // Refills the list and re-chooses the target when due, or at once when the target died.
  void Gather();
  // The collider that takes an enemy's hits (where his health is), if any.
  static dt::Collider* BodyOf(const EnemyBehaviour& enemy);
  static dt::Vector3 AimPoint(const EnemyBehaviour& enemy);

  dt::Ref<dt::GameObject> ObjectEnemy;
  dt::Ref<dt::GameObject> oldobj;
  dt::Ref<dt::Camera> camera_;
  dt::Ref<dt::GameObject> player_;
  dt::Ref<dt::Collider> body_;  // the target's
  float nextGather_ = 0;
};
