/*
 * Awake starts a sequence that brings on the fight at once, the police after 10 seconds, the
 * arrest after 16 and the last scene after 21. Skip goes to the last scene early. Neither of them
 * gives the level back; that is DisableCutScene, which myDialogSystem calls when a dialog under
 * this object ends.
 */
#include "story/ManageCutsene.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "state/GameManager.h"
#include "state/LevelLink.h"

void ManageCutsene::Describe(dt::Meta<ManageCutsene>& m) {
  m.field("FightScene", &ManageCutsene::FightScene);
  m.field("PoliceScene", &ManageCutsene::PoliceScene);
  m.field("ArrestScene", &ManageCutsene::ArrestScene);
  m.field("LastScene", &ManageCutsene::LastScene);
  m.field("fadeout", &ManageCutsene::fadeout);
  m.field("canvases", &ManageCutsene::canvases);
  m.field("ToEnable", &ManageCutsene::ToEnable);
  m.field("letterbox", &ManageCutsene::letterbox);
  m.field("PlayerCam", &ManageCutsene::PlayerCam);
  m.field("SkipBtn", &ManageCutsene::SkipBtn);
  m.method("Skip", &ManageCutsene::Skip);
  m.method("DisableCutScene", &ManageCutsene::DisableCutScene);
}

namespace {
void SetActive(const dt::Ref<dt::GameObject>& go, bool on) {
  if (dt::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void ManageCutsene::SetAll(bool active) {
  for (const auto& o : ToEnable) SetActive(o, active);
}

void ManageCutsene::Awake() {
  // The cutscene belongs to its level's objects: it wakes only when that level is played.
  StartSequence("ShowCutscene", ShowCutscene());
}

dt::Sequence ManageCutsene::ShowCutscene() {
  SetActive(SkipBtn, true);
  // A far plane of 1 cuts nearly everything from the player's view while the camera stays on;
  // DisableCutScene sets it to 300.
  if (dt::Camera* cam = PlayerCam.get()) cam->farClipPlane = kCutsceneFar;
  SetAll(false);
  for (const auto& c : canvases)
    if (dt::CanvasGroup* g = c.get()) g->SetAlpha(0);
  SetActive(FightScene, true);
  SetActive(fadeout, false);
  co_await Wait(kFightTime);
  // Cleared at each change of scene, so that a fade left on by the scene before does not cover the
  // next.
  SetActive(fadeout, false);
  SetActive(PoliceScene, true);
  co_await Wait(kPoliceTime);
  SetActive(fadeout, false);
  SetActive(ArrestScene, true);
  co_await Wait(kArrestTime);
  SetActive(SkipBtn, false);
  SetActive(fadeout, false);
  SetActive(LastScene, true);
}

void ManageCutsene::Skip() {
  // The sequence must stop first, or its next wait would end by switching on a scene that was
  // skipped.
  StopSequence("ShowCutscene");
  SetActive(FightScene, false);
  SetActive(PoliceScene, false);
  SetActive(ArrestScene, false);
  SetActive(fadeout, false);
  SetActive(LastScene, true);
}

void ManageCutsene::DisableCutScene() {
  if (dt::Camera* cam = PlayerCam.get()) cam->farClipPlane = kPlayFar;
  if (LevelLink* level = GameManager::Of(world()).Level()) level->CutsceneDone();
  SetActive(letterbox, false);
  SetAll(true);
  // The dialog that calls this still has its closing sequence to run on a child of this object,
  // and an immediate removal would cut it off.
  gameObject().world().Destroy(&gameObject(), kRemoveDelay);
}

REGISTER_COMPONENT(ManageCutsene);
