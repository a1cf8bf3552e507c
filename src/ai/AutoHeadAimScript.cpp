/*
 * Holds the crosshair on the nearest listed head while auto-head-shot is on. It does not search
 * the scene: each EnemyAutoHeadShoot calls Add or Remove as it comes into or leaves view, then
 * Checkmindistance to choose again. Update only follows the chosen head, empties the list once the
 * assist is off and ends the assist when its charges are gone. AutoAim is the toggle for the other
 * assist.
 */
#include "ai/AutoHeadAimScript.h"

#include <algorithm>

#include "ai/AimAssist.h"
#include "ai/EnemyAutoHeadShoot.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

void AutoHeadAimScript::Describe(dt::Meta<AutoHeadAimScript>& m) {
  m.field("ObjectEnemy", &AutoHeadAimScript::ObjectEnemy);
  m.field("Crosshire", &AutoHeadAimScript::Crosshire);
  m.field("EnemiesList", &AutoHeadAimScript::EnemiesList);
  m.method("AutoAim", &AutoHeadAimScript::AutoAim);
  m.method("Checkmindistance", &AutoHeadAimScript::Checkmindistance);
}

void AutoHeadAimScript::Start() {
  Checkmindistance();
}

void AutoHeadAimScript::AutoAim() {
  GameManager& gm = GameManager::Of(world());
  if (gm.isAutoAim) {
    gm.isAutoAim = false;
    return;
  }
  if (Preferences::Of(world()).AutoAim() <= 0) return;
  gm.isAutoAim = true;
  gm.isAutoHeadShoot = false;
  EnemiesList.clear();
  // Update follows any target still held whatever the flags say, so it is dropped here to leave
  // the crosshair to auto-aim.
  ObjectEnemy = {};
}

void AutoHeadAimScript::Add(EnemyAutoHeadShoot& head) {
  // Does not check for duplicates; the head's own isadd flag keeps it from adding itself twice.
  EnemiesList.emplace_back(&head);
}

bool AutoHeadAimScript::Remove(const EnemyAutoHeadShoot& head) {
  // Matches by address. A head that is not listed is a normal case, since dead enemies' heads ask
  // for removal repeatedly.
  const auto it = std::find_if(EnemiesList.begin(), EnemiesList.end(),
                               [&head](const auto& r) { return r.get() == &head; });
  if (it == EnemiesList.end()) return false;
  EnemiesList.erase(it);
  return true;
}

void AutoHeadAimScript::Checkmindistance() {
  dt::Log::Info("Df");
  const EnemyAutoHeadShoot* best = nullptr;
  // Uses the Distance each head last stored for itself, so a head must update it before asking for
  // a new choice.
  for (const dt::Ref<EnemyAutoHeadShoot>& r : EnemiesList)
    if (const EnemyAutoHeadShoot* e = r.get(); e && (!best || e->Distance < best->Distance))
      best = e;
  if (!best) {
    ObjectEnemy = {};
    if (dt::UIRect* c = Crosshire.get()) c->anchoredPosition = aim_assist::kRest;
    return;
  }
  ObjectEnemy = &best->gameObject();
}

void AutoHeadAimScript::changepos(dt::GameObject* WorldObject, dt::UIRect* UI_Element,
                                  dt::GameObject* canves) {
  if (!camera_) camera_ = dt::Camera::main(world());
  const dt::Camera* cam = camera_.get();
  if (!cam || !WorldObject || !UI_Element || !canves) return;
  aim_assist::Place(*cam, *WorldObject, *UI_Element, *canves, 0);
}

void AutoHeadAimScript::Update() {
  GameManager& gm = GameManager::Of(world());
  if (dt::GameObject* t = ObjectEnemy.get()) changepos(t, Crosshire.get(), &gameObject());
  // The heads clear their isadd flags under the same condition, so they can register afresh when
  // the assist returns.
  if (!gm.isAutoHeadShoot && !EnemiesList.empty()) EnemiesList.clear();
  if (gm.isAutoHeadShoot && Preferences::Of(world()).AutoHeadShoot() <= 0)
    gm.isAutoHeadShoot = false;
  // Written last so that it overrides the placement above when a target is still held with both
  // assists off.
  if (dt::UIRect* c = Crosshire.get(); c && !gm.isAutoAim && !gm.isAutoHeadShoot)
    c->anchoredPosition = aim_assist::kRest;
}

REGISTER_COMPONENT(AutoHeadAimScript);
