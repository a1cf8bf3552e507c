/*
 * Finds UI objects by path or by screen point and taps widgets. Both Click overloads end in one
 * helper that checks the object and its widget before calling the widget's own Click, logging the
 * first failed check. Point queries walk the active canvases from the top down, and each walk
 * returns the first graphic hit. Path lookups and canvas searches read the world afresh on each
 * call, so no state is kept here.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"

namespace dt {

namespace {

bool Better(GameObject* candidate, GameObject* current) {
  // An active match replaces an inactive one; between equals the earlier object stays.
  return !current || (candidate->activeInHierarchy() && !current->activeInHierarchy());
}

}  // namespace

GameObject* UI::FindByPath(World& world, std::string_view path) {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  GameObject* found = nullptr;
  for (const auto& go : world.objects()) {
    if (go->destroyed() || go->name() != first) continue;
    GameObject* hit = nullptr;
    // A bare name matches at any depth, but a longer path must start at an object without a
    // parent: "Canvas/Panel/Play" takes the root "Canvas" and looks up "Panel/Play" below it.
    if (slash == std::string_view::npos) {
      hit = go.get();
    } else if (!go->transform().parent()) {
      if (Transform* t = go->transform().Find(path.substr(slash + 1))) hit = &t->gameObject();
    }
    if (hit && Better(hit, found)) found = hit;
    // Nothing can replace an active match, so the search ends; an inactive one is kept while later
    // objects are tried.
    if (found && found->activeInHierarchy()) break;
  }
  return found;
}

namespace {

bool ClickObject(GameObject* go, std::string_view what) {
  auto fail = [&](const std::string& why) {
    Log::Error("UI click '" + std::string(what) + "': " + why);
    return false;
  };
  if (!go) return fail("no such object");
  if (!go->activeInHierarchy()) return fail("the object is inactive");
  // A button takes precedence when the object carries both.
  Selectable* s = go->GetComponent<Button>();
  if (!s) s = go->GetComponent<Toggle>();
  if (!s) return fail("the object has no button or toggle");
  if (!s->IsInteractable()) return fail(s->RefusalReason());
  return s->Click();
}

}  // namespace

bool UI::Click(World& world, std::string_view path) {
  return ClickObject(FindByPath(world, path), path);
}

bool UI::Click(GameObject& go) {
  return ClickObject(&go, go.Path());
}

namespace {

// Depth first in reverse drawing order, so the first hit is the top-most one.
const Graphic* HitInSubtree(const Transform& t, Vector2 p, bool blocked) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy() || go.destroyed()) return nullptr;
  for (const auto& c : go.components())
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled()) {
      // The order matters: a group that ignores its parents first drops the inherited block, then
      // its own blocksRaycasts may set it again.
      if (g->ignoreParentGroups) blocked = false;
      if (!g->blocksRaycasts) blocked = true;
    }
  const auto& kids = t.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if ((*it)->gameObject().GetComponent<Canvas>()) continue;  // a nested canvas sorts itself
    if (const Graphic* g = HitInSubtree(**it, p, blocked)) return g;
  }
  // Tested after the children, because a group further down with ignoreParentGroups can make its
  // subtree hittable inside a blocked one.
  if (blocked) return nullptr;
  for (const auto& c : go.components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()))
      if (g->raycastTarget && g->isActiveAndEnabled() && g->CanvasRect().Contains(p)) return g;
  return nullptr;
}

}  // namespace

Selectable* UI::Raycast(World& world, Vector2 screenPoint) {
  GameObject* hit = RaycastObject(world, screenPoint);
  // The top-most hit is final: when no widget sits on it or above it, graphics underneath are not
  // tried.
  return hit ? hit->GetComponentInParent<Selectable>() : nullptr;
}

GameObject* UI::RaycastObject(World& world, Vector2 screenPoint) {
  std::vector<Canvas*> canvases = world.FindObjectsOfType<Canvas>();
  std::erase_if(canvases, [](Canvas* c) { return !c->isActiveAndEnabled(); });
  // Creation order breaks ties: a later canvas draws over an earlier one.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
    // Higher orders come first: canvases with orders 0, 5 and 5 are walked as the later-created 5,
    // the other 5, then 0.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
    return a->gameObject().creationOrder() > b->gameObject().creationOrder();
  });
  for (Canvas* c : canvases) {
    const Transform* above = c->transform().parent();
    // The walk starts at the canvas itself, so groups above a nested canvas have to be asked here;
    // a root canvas starts unblocked.
    bool blocked = above && !CanvasGroup::GroupsBlockRaycasts(above->gameObject());
    if (const Graphic* g = HitInSubtree(c->transform(), c->ScreenToCanvas(screenPoint), blocked))
      return &g->gameObject();
  }
  return nullptr;
}

void UI::NotifyClicked(Selectable& widget) {
  GameObject& go = widget.gameObject();
  if (InputSystem* input = go.world().FindSystem<InputSystem>())
    if (InputRecorder* recorder = input->recorder()) recorder->RecordClick(go.Path());
}

}  // namespace dt
