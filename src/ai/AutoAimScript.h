#pragma once
// On the gameplay screen's canvas: the auto-aim assist's target (the nearest of its listed
// enemies) under the crosshair while it is on, the crosshair's rest while both assists are
// off, and the toggle of the auto-head-shot assist. While auto-aim is on the list holds the
// scene's living enemies on screen and in reach, gathered a few times a second, so enemies
// that come on screen, spawn or die change the target.
#include <vector>

#include "platform/core/GameObject.h"

namespace dt {
class Camera;
class UIRect;
}  // namespace dt

class EnemyBehaviour;

class AutoAimScript : public dt::Behaviour {
 public:
  dt::Ref<dt::UIRect> Crosshire;
  std::vector<dt::Ref<EnemyBehaviour>> EnemiesList;

  static void Describe(dt::Meta<AutoAimScript>& m);

  void Start() override;
  void Update() override;

  // The auto-head-shot toggle (a button): on only with charges; switches auto-aim off.
  void AutoHeadshoot();
  // Chooses the nearest listed enemy as the target; the earliest wins a tie.
  void Checkmindistance();
  // Puts `UI_Element` 25 canvas units above `WorldObject` as the main camera sees it.
  void changepos(dt::GameObject* WorldObject, dt::UIRect* UI_Element, dt::GameObject* canves);

  dt::GameObject* target() const { return ObjectEnemy.get(); }

 private:
  // Refills the list and re-chooses the target when due, or at once when the target died.
  void Gather();

  dt::Ref<dt::GameObject> ObjectEnemy;
  dt::Ref<dt::GameObject> oldobj;
  dt::Ref<dt::Camera> camera_;
  dt::Ref<dt::GameObject> player_;
  float nextGather_ = 0;
};
