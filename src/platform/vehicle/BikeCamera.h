#pragma once
// The bike package's camera: a chase rig (the CarCamera on the same object, tuned for a
// bike in the scene) whose follow target is one of three set-ups, one per bike, or any
// transform a level asks for. The camera leans a little with the bike it follows.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class BikeController;
class CarCamera;

class BikeCamera : public Behaviour {
 public:
  // --- scene data ---
  std::vector<Ref<Transform>> targets;  // the follow targets of the set-ups, in bike order
  float leanShare = 0.35f;              // of the followed bike's lean the view takes

  static void Describe(Meta<BikeCamera>& m);

  // Follows set-up `index` (out of range, or not set: the first); false when it has none.
  bool Select(int index);
  // Follows `t` itself.
  void Follow(Transform* t);
  const Transform* following() const { return following_.get(); }
  int selected() const { return selected_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  Ref<CarCamera> chase_;
  Ref<Transform> following_;
  Ref<BikeController> bike_;  // the followed bike's controller, for its lean
  int selected_ = 0;
};

}  // namespace dt
