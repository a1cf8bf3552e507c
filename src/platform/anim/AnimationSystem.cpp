#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

namespace dt {

void AnimationSystem::Update(float dt) {
  updating_ = true;
  // Entries added during the pass (an event enabling another player) start next frame.
  const std::size_t np = players_.size();
  for (std::size_t i = 0; i < np; ++i)
    if (Animation* a = players_[i]) a->Advance(dt);
  const std::size_t nc = controllers_.size();
  for (std::size_t i = 0; i < nc; ++i)
    if (Animator* a = controllers_[i]) a->Advance(dt);
  updating_ = false;
  Compact();
}

void AnimationSystem::Compact() {
  if (!dirty_) return;
  std::erase(players_, nullptr);
  std::erase(controllers_, nullptr);
  dirty_ = false;
}

}  // namespace dt
