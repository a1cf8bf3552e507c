#pragma once
// Using widgets from outside the widget code: clicking by object path (scripted input,
// tests) and finding what lies under a screen point (mouse and touch).
#include <string_view>

#include "platform/core/Math.h"

namespace dt {

class World;
class GameObject;
class Selectable;

class UI {
 public:
  // Taps the button or toggle on the object at `path` ("Canvas/Panel/Play"; a bare name
  // finds any object so named). False with one error line when the object is missing or
  // inactive, carries no button or toggle, or it (or a canvas group above) is not
  // interactable.
  static bool Click(World& world, std::string_view path);
  // The same for an object already found (by a marker component, say).
  static bool Click(GameObject& go);

  // The widget that a tap at `screenPoint` (pixels, origin bottom left) reaches: the
  // top-most raycast target (highest canvas sorting order, then last in drawing order)
  // under the point decides, and the nearest widget on it or above it answers. nullptr
  // when nothing is hit or the hit graphic belongs to no widget (a panel blocks taps).
  static Selectable* Raycast(World& world, Vector2 screenPoint);
  // The object of the top-most raycast target under `screenPoint`, widget or not (a scroll
  // view's background answers drags); nullptr when nothing is hit.
  static GameObject* RaycastObject(World& world, Vector2 screenPoint);

  // The object at `path`, active or not (nullptr when there is none). Active matches win.
  static GameObject* FindByPath(World& world, std::string_view path);

  // Every successful tap on a widget, from any source: recorded while its world's input
  // records (--record).
  static void NotifyClicked(Selectable& widget);
};

}  // namespace dt
