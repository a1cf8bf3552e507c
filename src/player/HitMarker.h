#pragma once
// The hit marker over the crosshair: every hit of the player's hit-scan on something that
// can be hurt shows `mark` for a moment, in the head colour for a head hit. Its picture,
// colours and time are scene data.
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

class HitMarker : public dt::Behaviour {
 public:
  dt::Ref<dt::Image> mark;  // shown per hit; starts hidden
  dt::Color color{1, 1, 1, 1};
  dt::Color headColor{1, 0.2f, 0.2f, 1};
  float duration = 0.15f;  // real seconds a hit shows

  static void Describe(dt::Meta<HitMarker>& m);

  void OnEnable() override;
  void Update() override;

  void Hit(bool head);
  bool showing() const;

 private:
  float left_ = 0;
};
