// The opening cutscene: the staged scenes in turn on game time, the skip, the hand-back when
// the last scene's dialog ends, and the manager switched off outside level 1.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "story/ArrestScene.h"
#include "story/CutsceneMove.h"
#include "story/FightingScene.h"
#include "story/LastScene.h"
#include "story/ManageCutsene.h"
#include "story/PoliceScene.h"
#include "story/StoryFixture.h"

namespace dt::test {
namespace {

class CutsceneTest : public StoryFixture {
 protected:
  // The level-1 layout: the manager holds the four scenes; the last one holds the dialog.
  void Build(int level) {
    GameManager::Of(world).CurrentLevel = level;
    Controller();
    cam = &Spawn("PlayerCamera").AddComponent<Camera>();
    cam->farClipPlane = 300;
    hud = &Spawn("Hud").AddComponent<CanvasGroup>();
    controls = &Spawn("Controls");
    root = &Spawn("Cutscene");
    // The root stays inactive while the tree is built and the fields are assigned. Activating it
    // last starts the manager with everything wired, and its effects show without a step.
    root->SetActive(false);
    Transform* r = &root->transform();
    fight = &Staged("Fight", r);
    fight->AddComponent<FightingScene>();
    police = &Staged("Police", r);
    police->AddComponent<PoliceScene>();
    arrest = &Staged("Arrest", r);
    arrest->AddComponent<ArrestScene>();
    last = &Staged("Last", r);
    LastScene& ls = last->AddComponent<LastScene>();
    dialogs = &Spawn("Dialogs", {}, &last->transform());
    dialog = &Dialog("StoryDialog", {"line one", "line two"}, 0, &dialogs->transform());
    // Dialog() returns its object switched off. It is switched on here but hidden through its
    // parent, so activating Dialogs alone is enough to open it.
    dialog->gameObject().SetActive(true);
    dialogs->SetActive(false);
    ls.Dialogs = dialogs;
    skip = &Spawn("Skip", {}, r);
    skip->SetActive(false);
    fade = &Spawn("Fade", {}, r);
    mc = &root->AddComponent<ManageCutsene>();
    mc->FightScene = fight;
    mc->PoliceScene = police;
    mc->ArrestScene = arrest;
    mc->LastScene = last;
    mc->fadeout = fade;
    mc->canvases = {hud};
    mc->ToEnable = {controls};
    mc->PlayerCam = cam;
    mc->SkipBtn = skip;
    root->SetActive(true);
  }
  // Created inactive, so a scene component added to it does not begin its sequence until the
  // manager activates the object.
  GameObject& Staged(const char* name, Transform* parent) {
    GameObject& go = Spawn(name, {}, parent);
    go.SetActive(false);
    return go;
  }

  // Plain pointers to objects the world owns. Build fills them; the tests that stage a single
  // scene by hand never call it, so there they stay null.
  Camera* cam = nullptr;
  CanvasGroup* hud = nullptr;
  GameObject *controls = nullptr, *root = nullptr, *fight = nullptr, *police = nullptr,
             *arrest = nullptr, *last = nullptr, *dialogs = nullptr, *skip = nullptr,
             *fade = nullptr;
  myDialogSystem* dialog = nullptr;
  ManageCutsene* mc = nullptr;
};

TEST_F(CutsceneTest, PlaysTheFourScenesInTurnAndHandsTheLevelBackAfterTheDialog) {
  Build(1);
  EXPECT_TRUE(skip->activeSelf());
  EXPECT_EQ(cam->farClipPlane, 1);
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_EQ(hud->alpha(), 0);
  EXPECT_TRUE(fight->activeSelf());
  EXPECT_FALSE(fade->activeSelf());

  // The steps add up from the activation: 8.1 s is still the fight, 10.15 s the police, 16.15 s
  // the arrest, 21.15 s the last scene and 23.75 s its dialog.
  StepSeconds(8.1);
  EXPECT_TRUE(fight->activeSelf());
  StepSeconds(2.05);  // the fight ends itself at 10.05 s, its fade up for the last 2 s
  EXPECT_FALSE(fight->activeSelf());
  EXPECT_TRUE(police->activeSelf());
  StepSeconds(6);
  EXPECT_FALSE(police->activeSelf());
  EXPECT_TRUE(arrest->activeSelf());
  StepSeconds(5);
  EXPECT_FALSE(arrest->activeSelf());
  EXPECT_TRUE(last->activeSelf());
  EXPECT_FALSE(skip->activeSelf());
  EXPECT_FALSE(dialogs->activeSelf());
  StepSeconds(2.6);
  EXPECT_TRUE(dialogs->activeSelf()) << "the dialog opens 2.5 s into the last scene";
  EXPECT_EQ(GameManager::Of(world).storyNo, 0);

  // Each Next finishes its line, the one after goes on.
  for (int press = 0; press < 3; ++press) dialog->btnNext();
  // Two lines take four presses: the first completes line one, the second moves to line two, the
  // third completes that, and only the fourth ends the story.
  EXPECT_TRUE(last->activeSelf());
  dialog->btnNext();  // the story ends: the last scene goes, the level comes back
  EXPECT_FALSE(last->activeSelf());
  // The manager cut the far plane to 1 for the cutscene; 300 is the value Build gave the camera,
  // so the original was kept and restored.
  EXPECT_EQ(cam->farClipPlane, 300);
  EXPECT_TRUE(briefing->activeSelf());
  EXPECT_TRUE(hints->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_EQ(hud->alpha(), 0) << "the dialog's own canvases are the ones it restores";
  // The briefing holds the game, past the dialog's own closing, until its Go.
  EXPECT_EQ(world.time().timeScale, 0);
  // With the time scale at 0, these 2.1 s do not advance the manager's own 2 s wait, which runs on
  // game time. The cutscene object therefore still exists below and goes only after the briefing
  // is dismissed and another 2.1 s pass.
  StepSeconds(2.1);
  EXPECT_EQ(world.time().timeScale, 0);
  EXPECT_NE(world.Find("Cutscene"), nullptr);
  LevelManager::Instance->HideInstruction();
  EXPECT_EQ(world.time().timeScale, 1);
  StepSeconds(2.1);
  // Looked up by name, because the root pointer must not be used once the object is destroyed.
  EXPECT_EQ(world.Find("Cutscene"), nullptr) << "the manager removes itself 2 s later";
}

TEST_F(CutsceneTest, SkipDuringTheFightGoesStraightToTheLastScene) {
  Build(1);
  StepSeconds(3);
  mc->Skip();
  EXPECT_FALSE(fight->activeSelf());
  EXPECT_TRUE(last->activeSelf());
  EXPECT_TRUE(skip->activeSelf()) << "the skip does not hide its own button";
  // Nobody presses Next, so the dialog that opened 2.5 s into the last scene is still up at the
  // end of this long wait.
  StepSeconds(25);
  EXPECT_FALSE(police->activeSelf());
  EXPECT_FALSE(arrest->activeSelf());
  EXPECT_TRUE(dialogs->activeSelf());
}

TEST_F(CutsceneTest, PoliceCarsDriveOnlyWhileTheirSceneRuns) {
  GameObject& scene = Spawn("Police");
  scene.SetActive(false);
  scene.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +x
  // The car is neither turned nor a child of the scene. Its own forward is +z, so gaining x while
  // z stays 5 shows that it drives along the scene's forward.
  GameObject& car = Spawn("PoliceCar", {0, 0, 5});
  PoliceScene& ps = scene.AddComponent<PoliceScene>();
  ps.policeCars = {&car};
  GameObject& fadeObj = Spawn("Fade");
  fadeObj.SetActive(false);
  ps.fadeout = &fadeObj;
  // The scene's camera holds still for a second, then moves.
  GameObject& camObj = Spawn("PoliceCam", {0, 2, 0});
  CutsceneMove& move = camObj.AddComponent<CutsceneMove>();
  move.travel = {0, 0, 4};
  move.duration = 4;
  // Starts disabled so that the scene decides when the camera moves; left enabled, it would travel
  // from the first frame and break the check that z is still 0 at 0.9 s.
  move.SetEnabled(false);
  ps.camera = &move;
  scene.SetActive(true);
  StepSeconds(0.9);
  EXPECT_FALSE(move.enabled());
  EXPECT_EQ(camObj.transform().position().z, 0);
  StepSeconds(0.1);
  // One second at 6 units per second. The same speed over the scene's roughly 6 s gives the 36
  // expected below, the tolerances covering the frames on which steps land.
  EXPECT_NEAR(car.transform().position().x, 6, 0.2);
  StepSeconds(1);
  EXPECT_TRUE(move.enabled());
  EXPECT_GT(camObj.transform().position().z, 0.1f);
  EXPECT_NEAR(car.transform().position().z, 5, 1e-3);
  // Now 4.05 s in, with the fade up; the next 2 s take the scene to 6.05 s, by when it has
  // switched itself off.
  StepSeconds(2.05);
  EXPECT_TRUE(fadeObj.activeSelf());
  StepSeconds(2);
  EXPECT_FALSE(scene.activeSelf());
  // The car outlives the scene that drives it, so its position is kept to show, by exact equality,
  // that it stops moving once the scene is inactive.
  const float stopped = car.transform().position().x;
  EXPECT_NEAR(stopped, 36, 0.5);
  StepSeconds(1);
  EXPECT_EQ(car.transform().position().x, stopped);
}

TEST_F(CutsceneTest, TheFightTurnsTheGangstersToTheHero) {
  GameObject& scene = Spawn("Fight");
  scene.SetActive(false);
  FightingScene& fs = scene.AddComponent<FightingScene>();
  GameObject& hero = Spawn("Hero", {0, 0, 0});
  // The gangsters stand on opposite sides of the hero, so facing him means forward x of -1 for the
  // first and +1 for the second. A shared fixed direction would fail one check.
  GameObject& g1 = Spawn("G1", {10, 0, 0});
  GameObject& g2 = Spawn("G2", {-10, 0, 0});
  fs.player = &hero.AddComponent<Animator>();
  fs.gangsters = {&g1.AddComponent<Animator>(), &g2.AddComponent<Animator>()};
  GameObject& canvas = Spawn("Fade");
  canvas.SetActive(false);
  fs.Canvas = &canvas;
  scene.SetActive(true);
  StepSeconds(1.6);
  EXPECT_NEAR(g1.transform().forward().x, -1, 1e-3);
  EXPECT_NEAR(g2.transform().forward().x, 1, 1e-3);
  EXPECT_NEAR(hero.transform().forward().z, 1, 1e-3) << "not turned yet";
  StepSeconds(1.5);
  EXPECT_NEAR(hero.transform().forward().x, -1, 1e-3) << "the hero faces the second gangster";
  // Brings the total to 8.0 s, just before the fade at about 8.05 s. The next 0.1 s crosses that
  // point, and 2 s more pass the end at 10.05 s.
  StepSeconds(4.9);
  EXPECT_FALSE(canvas.activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(canvas.activeSelf()) << "the fade is up for the last 2 s";
  StepSeconds(2);
  EXPECT_FALSE(scene.activeSelf()) << "the fight ends 10.05 s after it starts";
}

}  // namespace
}  // namespace dt::test
