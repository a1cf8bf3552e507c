/*
 * Turns a world position into a crosshair position: the camera gives it as a fraction of the view,
 * which is scaled to the canvas and measured from its centre.
 */
#include "ai/AimAssist.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"

namespace aim_assist {

void Place(const dt::Camera& camera, const dt::GameObject& target, dt::UIRect& cross,
           const dt::GameObject& canvas, float lift) {
  Place(camera, target.transform().position(), cross, canvas, lift);
}

void Place(const dt::Camera& camera, const dt::Vector3& point, dt::UIRect& cross,
           const dt::GameObject& canvas, float lift) {
  const dt::Vector2 size = dt::UIRect::CanvasRectOf(canvas).size();
  const dt::Vector3 v = camera.WorldToViewportPoint(point);
  // On a canvas 800 wide, a viewport x of 0.75 gives 600 - 400 = 200, right of centre.
  cross.anchoredPosition = {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2 + lift};
}

}  // namespace aim_assist
