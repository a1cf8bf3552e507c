/*
 * Plays the fight as one sequence started in Awake. Counted from the start, the hero is hurt at
 * 0.05 seconds, the gangsters stop at 1.55, he turns at 3.05, the fade shows at 8.05 and the
 * object goes off at 10.05. References are fetched again after the waits, since an animator may be
 * gone by then.
 */
#include "story/FightingScene.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void FightingScene::Describe(dt::Meta<FightingScene>& m) {
  m.field("gangsters", &FightingScene::gangsters);
  m.field("player", &FightingScene::player);
  m.field("companion", &FightingScene::companion);
  m.field("Canvas", &FightingScene::Canvas);
  m.method("FadeOut", &FightingScene::FadeOut);
}

void FightingScene::Awake() {
  if (dt::Animator* c = companion.get()) c->SetBool("run", true);
  StartSequence("Fight", Fight());
}

void FightingScene::FadeOut() {
  if (dt::GameObject* c = Canvas.get()) c->SetActive(true);
}

dt::Sequence FightingScene::Fight() {
  co_await Wait(0.05f);
  if (dt::Animator* p = player.get()) p->SetBool("hurt", true);
  co_await Wait(1.5f);
  for (const auto& g : gangsters) {
    dt::Animator* a = g.get();
    dt::Animator* p = player.get();
    // An empty entry is skipped but keeps its place, so index 1 below still means the second in
    // the list.
    if (!a) continue;
    a->SetBool("walk", false);
    if (p) a->transform().LookAt(p->transform().position());
  }
  co_await Wait(1.5f);
  // The hero squares up to the second gangster.
  if (dt::Animator* p = player.get(); p && gangsters.size() > 1)
    if (dt::Animator* second = gangsters[1].get()) p->transform().LookAt(second->transform());
  co_await Wait(5);
  FadeOut();
  co_await Wait(2);
  gameObject().SetActive(false);
}

REGISTER_COMPONENT(FightingScene);
