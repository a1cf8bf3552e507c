/*
 * Works out what the groups on an object and its ancestors say together, by one upward walk whose
 * callback decides when to stop. Nothing is cached, so a changed flag or parent counts at the next
 * query.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace dt {

void CanvasGroup::SetAlpha(float a) {
  // NaN becomes 0, since one NaN factor would turn the whole product in GroupAlpha() into NaN.
  alpha_ = std::isnan(a) ? 0.0f : Mathf::Clamp01(a);
}

namespace {
// Calls `fn` for each enabled group from `go` upwards until one ignores its parents;
// stops early when `fn` returns false.
template <class Fn>
void ForEachGroup(const GameObject& go, Fn fn) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject().components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      // A disabled group is skipped before its ignoreParentGroups is read, so it cannot cut the
      // walk.
      if (!g || !g->enabled() || g->destroyed()) continue;
      if (!fn(*g)) return;
      // Other groups on the same object still count; only the parents are left out.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& go) {
  float a = 1;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::GroupsInteractable(const GameObject& go, const CanvasGroup** blocker) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    if (g.interactable) return true;
    ok = false;
    // Written only on a refusal, so callers must initialise their pointer.
    if (blocker) *blocker = &g;
    return false;
  });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    ok = g.blocksRaycasts;
    return ok;
  });
  return ok;
}

void CanvasGroup::Describe(Meta<CanvasGroup>& m) {
  m.field("alpha", &CanvasGroup::alpha_);
  m.field("interactable", &CanvasGroup::interactable);
  m.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  m.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

REGISTER_COMPONENT(CanvasGroup);

}  // namespace dt
