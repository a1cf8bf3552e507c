#pragma once
// The minimap package's marker: shows its object on the minimap (through an icon object
// drawn on the minimap layer); it can be shown, hidden and destroyed. A pointer marks a
// goal: beyond the map's range it stays on the map's rim as an arrow towards its object,
// and its sign (a floating board above the goal, optional) shows in the world.
#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/MinimapMark.h"

namespace dt {

class MinimapMarker : public Behaviour, public MinimapMark {
 public:
  // --- scene data ---
  Ref<GameObject> icon;  // drawn on the minimap; optional
  Color color{1, 1, 1, 1};
  bool visible = true;
  bool pointer = false;
  Ref<GameObject> sign;  // shown while the marker shows as a pointer; optional

  static void Describe(Meta<MinimapMarker>& m);

  void Show();
  void Hide();
  void SetPointer(bool on);
  // Hides the marker now and removes the component at the end of the frame.
  void DestroyMarker();
  bool shown() const { return visible && !removed_ && isActiveAndEnabled(); }
  bool MinimapLook(Look* look) const override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyIcon(bool on);
  void ApplySign(bool on);
  bool removed_ = false;
};

}  // namespace dt
