#pragma once
// What the two aim assists share: placing the crosshair over a scene object, and its rest.
#include "platform/core/Math.h"

namespace dt {
class Camera;
class GameObject;
class UIRect;
}  // namespace dt

namespace aim_assist {

// Where the crosshair rests while both assists are off (anchored position).
inline constexpr dt::Vector2 kRest{0, 10};

// Puts `cross` over `target` as `camera` sees it, `lift` canvas units higher, in the canvas
// `canvas` (the assist's own rectangle).
void Place(const dt::Camera& camera, const dt::GameObject& target, dt::UIRect& cross,
           const dt::GameObject& canvas, float lift);
// The same over a point of the world.
void Place(const dt::Camera& camera, const dt::Vector3& point, dt::UIRect& cross,
           const dt::GameObject& canvas, float lift);

}  // namespace aim_assist
