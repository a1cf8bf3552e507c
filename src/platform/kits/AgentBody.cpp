/*
 * Turns a pose change into a cross-fade on the animator and a height scale on the body node, each
 * skipped when its reference is empty.
 */
#include "platform/kits/AgentBody.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace dt {

namespace {
// Indexed by the AgentPose value, so the order must match that enum.
constexpr const char* kStates[] = {"idle", "run", "crouch", "shoot", "Death"};
}

void AgentBody::Describe(Meta<AgentBody>& m) {
  m.field("body", &AgentBody::body);
  m.field("animator", &AgentBody::animator);
  m.field("crouchScale", &AgentBody::crouchScale);
}

void AgentBody::Awake() {
  if (!body) body = &transform();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>();
}

void AgentBody::SetPose(AgentPose pose) {
  if (pose == pose_) return;
  pose_ = pose;
  if (Animator* a = animator.get()) a->CrossFade(kStates[static_cast<int>(pose)], 0.15f);
  // When body fell back to this object's own transform in Awake, crouching leaves the scale alone.
  if (Transform* b = body.get(); b && b != &transform()) {
    const Vector3 s = b->localScale();
    b->SetLocalScale({s.x, pose == AgentPose::Crouch ? crouchScale : 1.0f, s.z});
  }
}

REGISTER_COMPONENT(AgentBody);

}  // namespace dt
