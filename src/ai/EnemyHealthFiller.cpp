/*
 * Takes the agent's health at Start as the full bar and, on each DamageHealthBar call, writes the
 * remaining share into the fill's x scale. Update turns the fill's parent, not the fill itself.
 */
#include "ai/EnemyHealthFiller.h"

#include "platform/kits/Health.h"
#include "platform/render/Camera.h"

void EnemyHealthFiller::Describe(dt::Meta<EnemyHealthFiller>& m) {
  m.field("healthFillHUD", &EnemyHealthFiller::healthFillHUD);
  m.method("DamageHealthBar", &EnemyHealthFiller::DamageHealthBar);
}

dt::Health* EnemyHealthFiller::Agent() const {
  return gameObject().GetComponentInParent<dt::Health>();
}

void EnemyHealthFiller::Start() {
  if (dt::Health* h = Agent()) starting_HP = h->currentHealth;
}

void EnemyHealthFiller::DamageHealthBar() {
  dt::GameObject* fill = healthFillHUD.get();
  dt::Health* h = Agent();
  if (!fill || !h) return;
  current_Hp = h->currentHealth;
  // 60 left of 120 gives 0.5; health above the starting value stays at 1, and a start of 0 gives
  // an empty bar instead of a division by zero.
  const float share = starting_HP > 0 ? dt::Mathf::Clamp01(current_Hp / starting_HP) : 0.0f;
  fill->transform().SetLocalScale({share, 1, 1});
}

void EnemyHealthFiller::Update() {
  dt::GameObject* fill = healthFillHUD.get();
  if (!fill) return;
  dt::Transform* bar = fill->transform().parent();
  dt::Camera* cam = dt::Camera::main(world());
  if (!bar || !cam) return;
  bar->SetRotation(cam->transform().rotation());
}

REGISTER_COMPONENT(EnemyHealthFiller);
