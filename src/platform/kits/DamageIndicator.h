#pragma once
// Marks at the edge of the screen that point at where damage came from: Activate() with a
// style key, the source position and a strength shows one mark on a ring round the screen
// centre, in the direction of the source as seen from the view (ahead is up, behind is
// down, right is right), fading out over `duration` seconds of real time. Marks follow the
// view while they last. The marks are the Images of `marks`, used in turn.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class Image;

class DamageIndicator : public Behaviour {
 public:
  std::vector<Ref<Image>> marks;
  float radius = 250;  // pixels from the screen centre
  float duration = 1.5f;
  Color classicColor{0.9f, 0.1f, 0.1f, 0.85f};

  static void Describe(Meta<DamageIndicator>& m);

  void Awake() override;
  void Update() override;

  // Shows a mark pointing at `source`. Known styles: "Classic".
  void Activate(const std::string& key, const Vector3& source, float strength);
  // Degrees from the view's forward to `source` about the vertical, clockwise seen from
  // above (positive: to the right). The view is the object tagged "MainCamera"; 0 without.
  float AngleTo(const Vector3& source) const;
  int activeMarks() const;

 private:
  struct Slot {
    Vector3 source;
    float strength = 0;
    float started = -1;
  };
  void Show(std::size_t i, float alpha);
  Transform* View() const;

  std::vector<Slot> slots_;
  std::size_t next_ = 0;
  bool reportedKey_ = false;
  mutable Ref<Transform> view_;  // looked up once, again only when it is gone
};

}  // namespace dt
