#pragma once
// Advances every enabled animation player and controller once per frame, after the
// per-frame hooks, so clips follow what game code asked for in the same frame.
#include <vector>

#include "platform/core/World.h"

namespace dt {

class Animation;
class Animator;

class AnimationSystem final : public WorldSystem {
 public:
  explicit AnimationSystem(World&) {}
  void Update(float dt) override;

  // Called by the components as they are enabled and disabled.
  void Add(Animation& a) { players_.push_back(&a); }
  void Remove(Animation& a) { Drop(players_, &a); }
  void Add(Animator& a) { controllers_.push_back(&a); }
  void Remove(Animator& a) { Drop(controllers_, &a); }

  std::size_t ActiveCount() const { return players_.size() + controllers_.size(); }

 private:
  template <class T>
  void Drop(std::vector<T*>& list, T* item) {
    for (auto& p : list)
      if (p == item) {
        p = nullptr;  // compacted after the pass, so a hook may drop entries mid-pass
        dirty_ = true;
        break;
      }
    if (!updating_) Compact();
  }
  void Compact();

  std::vector<Animation*> players_;
  std::vector<Animator*> controllers_;
  bool updating_ = false;
  bool dirty_ = false;
};

}  // namespace dt
