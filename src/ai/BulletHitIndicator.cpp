/*
 * Listens for agent bullet hits while enabled and passes the shot's origin to the damage indicator
 * when the object hit carries a playercontroller.
 */
#include "ai/BulletHitIndicator.h"

#include "platform/core/GameObject.h"
#include "platform/kits/AgentBullet.h"
#include "platform/kits/DamageIndicator.h"
#include "player/playercontroller.h"

void BulletHitIndicator::Describe(dt::Meta<BulletHitIndicator>& m) {
  m.field("indicator", &BulletHitIndicator::indicator);
}

void BulletHitIndicator::OnEnable() {
  token_ = world().System<dt::AgentBulletHit>().Add(
      this, [this](dt::GameObject& hit, const dt::Vector3& from) {
        if (!hit.GetComponent<playercontroller>()) return;
        if (dt::DamageIndicator* d = indicator.get()) d->Activate("Classic", from, 1);
      });
}

void BulletHitIndicator::OnDisable() {
  // The token from OnEnable ends that subscription, so a disabled component's callback, which
  // captures this, is no longer called.
  world().System<dt::AgentBulletHit>().Remove(token_);
}

REGISTER_COMPONENT(BulletHitIndicator);
