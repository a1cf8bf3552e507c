/*
 * Runs one timed sequence from Awake: the fade object appears at three seconds and has two more
 * before the whole object is switched off.
 */
#include "story/ArrestScene.h"

#include "platform/core/GameObject.h"

void ArrestScene::Describe(dt::Meta<ArrestScene>& m) {
  m.field("fadeout", &ArrestScene::fadeout);
}

void ArrestScene::Awake() {
  StartSequence("Arrest", Arrest());
}

dt::Sequence ArrestScene::Arrest() {
  co_await Wait(3);
  if (dt::GameObject* f = fadeout.get()) f->SetActive(true);
  co_await Wait(2);
  gameObject().SetActive(false);
}

REGISTER_COMPONENT(ArrestScene);
