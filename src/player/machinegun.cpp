/*
 * Adds a visible belt and a second reload to the base firearm. After each pose step the magazine
 * count decides which belt rounds show and which one goes next; a shot hides that round before the
 * base shot runs, and the reload clip depends on how many rounds are left.
 */
#include "player/machinegun.h"

#include "platform/core/Time.h"

namespace {
constexpr float kRoundsMoveAt = 0.35f;
constexpr int kShortBelt = 6;
}  // namespace

void machinegun::Describe(dt::Meta<machinegun>& m) {
  m.inherit<genericShooter>();
  m.field("fireSound", &machinegun::fireSound);
  m.field("reload2Sound", &machinegun::reload2Sound);
  m.field("reload2Anim", &machinegun::reload2Anim);
  m.field("bullet1", &machinegun::bullet1);
  m.field("bullet2", &machinegun::bullet2);
  m.field("bullet3", &machinegun::bullet3);
  m.field("bullet4", &machinegun::bullet4);
  m.field("bullet5", &machinegun::bullet5);
  m.field("bullet6", &machinegun::bullet6);
  m.field("bullet7", &machinegun::bullet7);
  m.field("bullet8", &machinegun::bullet8);
  m.field("nextbullet", &machinegun::nextbullet);
  m.field("smoothdamping", &machinegun::smoothdamping);
}

void machinegun::Awake() {
  genericShooter::Awake();
  // The base class has no member for this clip, so it is added here, after the base Awake.
  AddClips({reload2Anim});
}

// Counts from 1, so number must lie in 1..kBelt; there is no range check.
dt::Ref<dt::GameObject>& machinegun::Round(int number) {
  dt::Ref<dt::GameObject>* belt[kBelt] = {&bullet1, &bullet2, &bullet3, &bullet4,
                                          &bullet5, &bullet6, &bullet7, &bullet8};
  return *belt[number - 1];
}

void machinegun::ShowRound(int number, bool show) {
  if (dt::GameObject* b = Round(number).get()) b->SetActive(show);
}

void machinegun::AfterPose() {
  const int n = currentammo;
  if (n >= kBelt) {
    for (int i = 1; i <= kBelt; ++i) ShowRound(i, true);
    nextbullet = {};
  } else if (n >= 1 && n <= kShortBelt) {
    // With 3 rounds left this hides bullet5 to bullet8 and marks bullet4 for the next shot. A
    // count of 7 matches no branch and leaves the belt as it was.
    for (int i = n + 2; i <= kBelt; ++i) ShowRound(i, false);
    nextbullet = Round(n + 1);
  } else if (n <= 0) {
    for (int i = 1; i <= kBelt; ++i) ShowRound(i, false);
    nextbullet = bullet1;
  }
}

void machinegun::fire() {
  if (worldTime().timeScale < 0.1f || currentammo < 1) return;
  if (AnimationPlaying()) {
    // A press between shots puts back the round that the last one took early.
    if (dt::GameObject* b = nextbullet.get()) b->SetActive(true);
    return;
  }
  if (dt::GameObject* b = nextbullet.get()) b->SetActive(false);
  Shoot(-0.05f, 0.05f, fireSound, 0.2f);
}

void machinegun::StartReload() {
  // An empty magazine takes the long reload unless the reserve holds fewer than 6 rounds.
  const bool shortBelt = (currentammo >= 1 && currentammo <= kShortBelt) || ammo < kShortBelt;
  if (shortBelt)
    BeginReload(reload2Anim, reload2Sound, kRoundsMoveAt);
  else
    BeginReload(reloadAnim, reloadSound, kRoundsMoveAt);
}

REGISTER_COMPONENT(machinegun);
