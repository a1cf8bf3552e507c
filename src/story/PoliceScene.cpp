/*
 * Update moves the cars every frame, while the Chase sequence separately times the camera, the
 * fade and the end.
 */
#include "story/PoliceScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "story/CutsceneMove.h"

void PoliceScene::Describe(dt::Meta<PoliceScene>& m) {
  m.field("policeCars", &PoliceScene::policeCars);
  m.field("camera", &PoliceScene::camera);
  m.field("fadeout", &PoliceScene::fadeout);
}

void PoliceScene::Awake() {
  StartSequence("Chase", Chase());
}

void PoliceScene::Update() {
  // One step serves all cars, so they keep their spacing; a frame of 0.02 seconds moves each by
  // 0.12.
  const dt::Vector3 step = transform().forward() * (kCarSpeed * worldTime().deltaTime);
  for (const auto& c : policeCars)
    if (dt::GameObject* car = c.get())
      car->transform().SetPosition(car->transform().position() + step);
}

dt::Sequence PoliceScene::Chase() {
  co_await Wait(1);
  // Enabling it makes CutsceneMove take the camera's position at this moment as its start.
  if (CutsceneMove* cam = camera.get()) cam->SetEnabled(true);
  co_await Wait(3);
  if (dt::GameObject* f = fadeout.get()) f->SetActive(true);
  co_await Wait(2);
  gameObject().SetActive(false);
}

REGISTER_COMPONENT(PoliceScene);
