#pragma once
// The main menu's backdrop camera: it circles a point of the city at a fixed radius and
// height, always looking at it, so the menu shows the streets slowly turning behind it.
// Real time drives it, so a paused game clock does not freeze the view.
#include "platform/core/Reflection.h"

class MenuFlyover : public dt::Behaviour {
 public:
  dt::Vector3 pivot;  // the point circled and looked at (world space)
  float radius = 60;  // metres from the pivot, on the ground plane
  float height = 25;  // metres above the pivot
  float degreesPerSecond = 3;
  float startAngle = 0;  // degrees; 0 is north of the pivot

  static void Describe(dt::Meta<MenuFlyover>& m);

  void OnEnable() override;
  void LateUpdate() override;

  float angle() const { return angle_; }

 private:
  void Place();
  float angle_ = 0;
};
