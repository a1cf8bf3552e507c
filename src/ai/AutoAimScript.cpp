/*
 * Steers the crosshair onto the nearest enemy in view while the auto-aim flag in GameManager is
 * set. Each Update lets Gather refill EnemiesList when it is due, Checkmindistance then picks
 * ObjectEnemy from the list, and changepos moves the crosshair over that target. The flags are
 * shared with AutoHeadAimScript, and the toggle here works the other assist's flag, so at most one
 * of the two is switched on by the toggles. Charges come from Preferences, and running out of them
 * ends the assist.
 */
#include "ai/AutoAimScript.h"

#include "ai/AimAssist.h"
#include "ai/EnemyBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kits/Health.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

namespace {
// The same screen edges as the head-shot assist's.
constexpr float kEdge = 0.05f;
constexpr float kGatherInterval = 0.25f;
}  // namespace

void AutoAimScript::Describe(dt::Meta<AutoAimScript>& m) {
  m.field("Crosshire", &AutoAimScript::Crosshire);
  m.field("EnemiesList", &AutoAimScript::EnemiesList);
  m.field("reach", &AutoAimScript::reach);
  m.method("AutoHeadshoot", &AutoAimScript::AutoHeadshoot);
  m.method("Checkmindistance", &AutoAimScript::Checkmindistance);
}

void AutoAimScript::Start() {
  Checkmindistance();
}

void AutoAimScript::AutoHeadshoot() {
  GameManager& gm = GameManager::Of(world());
  if (gm.isAutoHeadShoot) {
    gm.isAutoHeadShoot = false;
    return;
  }
  // Switching off above needs no charge; only switching on does.
  if (Preferences::Of(world()).AutoHeadShoot() <= 0) return;
  gm.isAutoHeadShoot = true;
  gm.isAutoAim = false;
  EnemiesList.clear();
  // Update places the crosshair for any target still held without looking at the flag, so a kept
  // target would pull the crosshair away from the head-shot assist.
  ObjectEnemy = {};
}

void AutoAimScript::Checkmindistance() {
  const EnemyBehaviour* best = nullptr;
  // The strict comparison keeps the first of equals: distances 12, 8, 8 choose the second entry.
  // Null references are passed over.
  for (const dt::Ref<EnemyBehaviour>& r : EnemiesList)
    if (const EnemyBehaviour* e = r.get(); e && (!best || e->Distance < best->Distance)) best = e;
  if (!best) {
    ObjectEnemy = {};
    if (dt::UIRect* c = Crosshire.get()) c->anchoredPosition = aim_assist::kRest;
    return;
  }
  ObjectEnemy = &best->gameObject();
  // Refreshed before the early return below, so changepos has the collider even when the target
  // stays the same.
  body_ = BodyOf(*best);
  // The target is chosen again four times a second: only a change is worth a line.
  if (oldobj == ObjectEnemy) return;
  dt::Log::Info("Print");
  oldobj = ObjectEnemy;
  dt::Log::Info(best->gameObject().name() + "    " + best->gameObject().Path());
}

void AutoAimScript::changepos(dt::GameObject* WorldObject, dt::UIRect* UI_Element,
                              dt::GameObject* canves) {
  if (!camera_) camera_ = dt::Camera::main(world());
  const dt::Camera* cam = camera_.get();
  if (!cam || !WorldObject || !UI_Element || !canves) return;
  // The target stands on his feet: a fixed lift above them would pass over the head of a
  // distant one and under the chest of a near one.
  const dt::Collider* body = body_.get();
  // body_ belongs to the last chosen target. The parent check keeps another WorldObject from being
  // placed by that target's body.
  if (body && body->transform().IsChildOf(WorldObject->transform()))
    aim_assist::Place(*cam, body->bounds().center, *UI_Element, *canves, 0);
  else
    aim_assist::Place(*cam, *WorldObject, *UI_Element, *canves, 0);
}

dt::Collider* AutoAimScript::BodyOf(const EnemyBehaviour& enemy) {
  // The enemy's own health reference comes first, then a search of its children. The result is
  // null when there is no health or no collider beside it.
  const dt::Health* h = enemy.health.get();
  if (!h) h = enemy.gameObject().GetComponentInChildren<dt::Health>();
  return h ? h->gameObject().GetComponent<dt::Collider>() : nullptr;
}

dt::Vector3 AutoAimScript::AimPoint(const EnemyBehaviour& enemy) {
  const dt::Collider* body = BodyOf(enemy);
  return body ? body->bounds().center : enemy.transform().position();
}

void AutoAimScript::Gather() {
  const dt::GameObject* current = ObjectEnemy.get();
  const EnemyBehaviour* held = current ? current->GetComponent<EnemyBehaviour>() : nullptr;
  // A held target that is inactive, dead or without an EnemyBehaviour skips the wait, so the
  // crosshair does not stay on it until the next round.
  const bool lost = current && (!current->activeInHierarchy() || !held || held->isDead);
  if (worldTime().time < nextGather_ && !lost) return;
  // A round at 10.0 s sets the next to 10.25 s; a call at 10.1 s returns early unless the target
  // is lost.
  nextGather_ = worldTime().time + kGatherInterval;
  dt::World& world = gameObject().world();
  if (!camera_) camera_ = dt::Camera::main(world);
  if (!player_ || !player_->activeInHierarchy()) player_ = world.FindWithTag("Player");
  const dt::Camera* cam = camera_.get();
  const dt::GameObject* player = player_.get();
  EnemiesList.clear();
  if (cam && player) {
    const dt::Vector3 from = player->transform().position();
    for (const auto& go : world.objects()) {
      if (go->destroyed() || !go->activeInHierarchy() || !go->CompareTag("Enemy")) continue;
      EnemyBehaviour* e = go->GetComponent<EnemyBehaviour>();
      if (!e || e->isDead) continue;
      const dt::Vector3 v = cam->WorldToViewportPoint(AimPoint(*e));
      // Drops points behind the camera and near the side edges: x must lie strictly between 0.05
      // and 0.95, while y may use the full height between 0 and 1.
      if (v.z <= 0 || v.x <= kEdge || v.x >= 1 - kEdge || v.y <= 0 || v.y >= 1) continue;
      // Measured from the player, not the camera, and stored on the enemy because Checkmindistance
      // ranks by it.
      e->Distance = dt::Vector3::Distance(from, go->transform().position());
      if (e->Distance <= reach) EnemiesList.emplace_back(e);
    }
  }
  // Runs on an empty list too, which drops the target and rests the crosshair when nobody
  // qualifies or the camera or player is absent.
  Checkmindistance();
}

void AutoAimScript::Update() {
  GameManager& gm = GameManager::Of(world());
  if (gm.isAutoAim) Gather();
  if (dt::GameObject* t = ObjectEnemy.get()) changepos(t, Crosshire.get(), &gameObject());
  if (!gm.isAutoAim && !EnemiesList.empty()) EnemiesList.clear();
  // Comes before the rest below, so the frame that finds no charges left also returns the
  // crosshair.
  if (gm.isAutoAim && Preferences::Of(world()).AutoAim() <= 0) gm.isAutoAim = false;
  if (dt::UIRect* c = Crosshire.get(); c && !gm.isAutoAim && !gm.isAutoHeadShoot)
    c->anchoredPosition = aim_assist::kRest;
}

REGISTER_COMPONENT(AutoAimScript);
