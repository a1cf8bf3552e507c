/*
 * Decides every frame whether this head is a candidate for the head-shot assist. Start finds the
 * player, the assist and the owning enemy; Update measures the distance, tests the view and
 * registers or withdraws the head with AutoHeadAimScript. isadd remembers the registration, so the
 * list is touched only when the view state changes or the enemy is dead.
 */
#include "ai/EnemyAutoHeadShoot.h"

#include "ai/AutoHeadAimScript.h"
#include "ai/EnemyBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

namespace {
// Share of the view's width left out at each side.
constexpr float kEdge = 0.05f;
}  // namespace

void EnemyAutoHeadShoot::Describe(dt::Meta<EnemyAutoHeadShoot>& m) {
  m.field("Distance", &EnemyAutoHeadShoot::Distance);
  m.field("me", &EnemyAutoHeadShoot::me);
  m.field("merender", &EnemyAutoHeadShoot::merender);
  m.field("isAutoAim", &EnemyAutoHeadShoot::isAutoAim);
  m.field("Players", &EnemyAutoHeadShoot::Players);
}

void EnemyAutoHeadShoot::Start() {
  // Characters are numbered from 1: character 1 uses Players[0], and 0 gives -1, which fails the
  // range check and falls back to the tag.
  const int index = Preferences::Of(world()).CurrentPlayer() - 1;
  if (index >= 0 && index < static_cast<int>(Players.size()))
    target = Players[static_cast<std::size_t>(index)];
  // One player object carries every character here: an enemy template, made without the
  // scene, measures to the object tagged "Player".
  if (!target) target = gameObject().world().FindWithTag("Player");
  if (!target && !reportedPlayer_) {
    reportedPlayer_ = true;
    dt::Log::Error("EnemyAutoHeadShoot on '" + gameObject().Path() + "': no player for character " +
                   std::to_string(index + 1) + "; the head never registers");
  }
  me = &gameObject();
  dt::Transform* up = &transform();
  // Climbs at most three parents, stopping early at a root, and takes the first renderer found
  // beneath.
  for (int i = 0; i < 3 && up->parent(); ++i) up = up->parent();
  merender = up->gameObject().GetComponentInChildren<dt::Renderer>();
  autoAim = gameObject().world().FindObjectOfType<AutoHeadAimScript>();
  owner_ = gameObject().GetComponentInParent<EnemyBehaviour>();
}

void EnemyAutoHeadShoot::Update() {
  const GameManager& gm = GameManager::Of(world());
  // No Remove is needed here, as the assist empties its own list when head-shot is off.
  if (gm.isAutoAim || !gm.isAutoHeadShoot) isadd = false;
  const EnemyBehaviour* owner = owner_.get();
  AutoHeadAimScript* aim = autoAim.get();
  const bool dead = owner && owner->isDead;
  if (isAutoAim && gm.isAutoHeadShoot && owner && !dead) {
    const dt::GameObject* player = target.get();
    if (!camera_) camera_ = dt::Camera::main(world());
    const dt::Camera* cam = camera_.get();
    if (player)
      Distance = dt::Vector3::Distance(player->transform().position(), transform().position());
    bool seen = false;
    if (player && cam) {
      const dt::Vector3 v = cam->WorldToViewportPoint(transform().position());
      // Reach is inclusive, so a head at exactly 50 still counts; the view limits are strict.
      seen = v.x > kEdge && v.x < 1 - kEdge && v.y > 0 && v.y < 1 && v.z > 0 && Distance <= kReach;
    }
    if (seen) {
      if (!isadd && aim) {
        dt::Log::Info("b");
        isadd = true;
        // Distance was refreshed above, so the choice that follows ranks this head by its present
        // range.
        aim->Add(*this);
        aim->Checkmindistance();
      }
    } else if (isadd) {
      isadd = false;
      if (aim) {
        aim->Remove(*this);
        aim->Checkmindistance();
      }
    }
  }
  // The block above skips dead enemies, so their heads are withdrawn here. Repeating this on later
  // frames leaves the list unchanged, since Remove finds nothing.
  if (dead && gm.isAutoHeadShoot && aim) {
    aim->Remove(*this);
    aim->Checkmindistance();
  }
}

REGISTER_COMPONENT(EnemyAutoHeadShoot);
