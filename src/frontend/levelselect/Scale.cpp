/*
 * Eases the icon's scale every frame towards the size that Target picks from the active scene and
 * the large flag; Enlarge only sets the flag.
 */
#include "frontend/levelselect/Scale.h"

#include <algorithm>

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "state/SceneId.h"

void Scale::Start() {
  btn = gameObject().GetComponent<dt::Button>();
}

dt::Vector3 Scale::Target(int buildIndex) const {
  // The vehicle screen's icons are flat cards and take their own proportions.
  if (buildIndex == BuildIndex(SceneId::VehicleSelect))
    return large ? dt::Vector3{0.067f, 0.34f, 1} : dt::Vector3{0.04f, 0.2f, 1};
  return large ? dt::Vector3{1.5f, 1.5f, 1} : dt::Vector3{1, 1, 1};
}

void Scale::Update() {
  const dt::Vector3 target = Target(dt::SceneManager::ActiveSceneIndex());
  const dt::Vector3 s = transform().localScale();
  // The clamp stops a long frame from overshooting: at speed 2, 0.1 s covers 0.2 of the remaining
  // gap and 0.5 s or more all of it.
  const float t = std::clamp(worldTime().deltaTime * speed, 0.0f, 1.0f);
  transform().SetLocalScale(s + (target - s) * t);
}

void Scale::Describe(dt::Meta<Scale>& m) {
  m.field("speed", &Scale::speed);
  m.field("Levelno", &Scale::Levelno);
  m.method("Enlarge", &Scale::Enlarge);
}

REGISTER_COMPONENT(Scale);
