#pragma once
// On the gameplay screen's canvas: the auto-head-shot assist's target (the nearest head
// that registered itself as on screen and near) under the crosshair while it is on, and
// the toggle of the auto-aim assist.
#include <vector>

#include "platform/core/GameObject.h"

namespace dt {
class Camera;
class UIRect;
}  // namespace dt

class EnemyAutoHeadShoot;

class AutoHeadAimScript : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> ObjectEnemy;
  dt::Ref<dt::UIRect> Crosshire;
  std::vector<dt::Ref<EnemyAutoHeadShoot>> EnemiesList;

  static void Describe(dt::Meta<AutoHeadAimScript>& m);

  void Start() override;
  void Update() override;

  // The auto-aim toggle (a button): on only with charges; switches auto-head-shot off.
  void AutoAim();
  // Re-chooses the nearest listed head as the target; the earliest wins a tie.
  void Checkmindistance();
  // Puts `UI_Element` over `WorldObject` as the main camera sees it.
  void changepos(dt::GameObject* WorldObject, dt::UIRect* UI_Element, dt::GameObject* canves);

  // The heads' registration (only while auto-head-shot is on).
  void Add(EnemyAutoHeadShoot& head);
  // Drops `head` from the list; false if it was not there.
  bool Remove(const EnemyAutoHeadShoot& head);

 private:
  dt::Ref<dt::Camera> camera_;
};
