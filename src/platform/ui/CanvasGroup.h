#pragma once
// Fades and locks a whole UI subtree: alpha multiplies down the hierarchy, and a group that
// is not interactable (or does not block raycasts) makes every widget under it so too.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class GameObject;

class CanvasGroup final : public Behaviour {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;  // groups above this one have no say

  float alpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float a);

  // Product of the enabled groups' alphas on `go` and above it.
  static float GroupAlpha(const GameObject& go);
  // Whether every enabled group on `go` and above lets it be used; `blocker`, if given,
  // receives the first group that refuses.
  static bool GroupsInteractable(const GameObject& go, const CanvasGroup** blocker = nullptr);
  static bool GroupsBlockRaycasts(const GameObject& go);

  void OnLoad() override { SetAlpha(alpha_); }
  static void Describe(Meta<CanvasGroup>& m);

 private:
  float alpha_ = 1;
};

}  // namespace dt
