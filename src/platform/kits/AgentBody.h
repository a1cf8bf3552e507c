#pragma once
// The body animation of a squad agent: idle, running, crouched in cover, shooting and dead,
// played on the model's animation controller by state name. Crouching also lowers the
// model, so an agent in cover shows only his head over it. `body` is the body's node (loot
// drops where it lies).
#include "platform/core/Reflection.h"

namespace dt {

class Animator;

enum class AgentPose { Idle, Run, Crouch, Shoot, Dead };

class AgentBody : public Behaviour {
 public:
  Ref<Transform> body;
  Ref<Animator> animator;
  float crouchScale = 0.6f;  // the model's height while crouched

  static void Describe(Meta<AgentBody>& m);

  void Awake() override;
  // Changes the pose; the same pose again does nothing.
  void SetPose(AgentPose pose);
  AgentPose pose() const { return pose_; }

 private:
  AgentPose pose_ = AgentPose::Idle;
};

}  // namespace dt
