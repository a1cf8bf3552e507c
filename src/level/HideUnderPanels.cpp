/*
 * Works out one hide flag per frame from the game status and the panels' active children, and
 * touches the canvas group only when that flag flips.
 */
#include "level/HideUnderPanels.h"

#include "state/GameManager.h"

void HideUnderPanels::OnEnable() {
  // While hidden the group's alpha is 0; reading it then would lose the value to restore.
  if (const dt::CanvasGroup* g = group.get(); g && !hidden_) shownAlpha_ = g->alpha();
  LateUpdate();
}

void HideUnderPanels::LateUpdate() {
  const auto& status = GameManager::Of(world()).GameStatus;
  bool hide = status && (*status == "Win" || *status == "Loose");
  if (const dt::Transform* p = panels.get(); p && !hide)
    for (const dt::Transform* child : p->children())
      if (child->gameObject().activeSelf()) {
        hide = true;
        break;
      }
  Apply(hide);
}

void HideUnderPanels::Apply(bool hide) {
  if (hide == hidden_) return;
  hidden_ = hide;
  if (dt::CanvasGroup* g = group.get()) {
    // Sampled afresh at each hide, so an alpha changed meanwhile comes back.
    if (hide) shownAlpha_ = g->alpha();
    g->SetAlpha(hide ? 0.0f : shownAlpha_);
  }
}

void HideUnderPanels::Describe(dt::Meta<HideUnderPanels>& m) {
  m.field("group", &HideUnderPanels::group);
  m.field("panels", &HideUnderPanels::panels);
}

REGISTER_COMPONENT(HideUnderPanels);
