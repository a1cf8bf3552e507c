#pragma once
// On an enemy's head: while auto-head-shot is on, lists itself with the head-aim assist as
// long as it is on screen and within reach of the player, and leaves the list when not or
// once its enemy is dead.
#include <vector>

#include "platform/core/GameObject.h"

namespace dt {
class Camera;
class Renderer;
}  // namespace dt

class AutoHeadAimScript;
class EnemyBehaviour;

class EnemyAutoHeadShoot : public dt::Behaviour {
 public:
  static constexpr float kReach = 50;

  float Distance = 0;
  dt::Ref<dt::GameObject> me;
  dt::Ref<dt::Renderer> merender;
  bool isAutoAim = false;  // this enemy takes part
  std::vector<dt::Ref<dt::GameObject>> Players;

  static void Describe(dt::Meta<EnemyAutoHeadShoot>& m);

  void Start() override;
  void Update() override;

  bool listed() const { return isadd; }

 private:
  dt::Ref<AutoHeadAimScript> autoAim;
  bool isadd = false;
  dt::Ref<dt::GameObject> target;
  dt::Ref<EnemyBehaviour> owner_;
  dt::Ref<dt::Camera> camera_;
  bool reportedPlayer_ = false;
};
