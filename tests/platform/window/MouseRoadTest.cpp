// The front end played as a desktop player does: real mouse events at the places where
// the buttons are drawn, and keys, through the window's device layer, from the loading
// screen into a level. Needs no display: the events are made here, as SDL would.
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "level/LevelManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/window/DeviceInput.h"
#include "state/LockInApps.h"

namespace dt::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class MouseRoadTest : public FrontendFixture {
 protected:
  MouseRoadTest() {
    world.SetScreenSize(kWidth, kHeight);
    auto owned = std::make_unique<DeviceInput>(world);
    device = owned.get();
    device->Start();
    world.System<InputSystem>().AddDevice(std::move(owned));
  }

  void Send(const SDL_Event& e) { device->HandleEvent(e, kWidth, kHeight); }
  // Moves the mouse onto the middle of the widget named `name` and clicks the left button
  // there; false when the widget is not on screen.
  bool ClickOn(std::string_view name) {
    GameObject* go = world.Find(name);
    if (!go || !go->activeInHierarchy()) return false;
    const Canvas* canvas = go->GetComponentInParent<Canvas>();
    if (!canvas) return false;
    const Vector2 p = canvas->CanvasToScreen(UIRect::CanvasRectOf(*go).center());
    const int x = static_cast<int>(p.x), y = kHeight - static_cast<int>(p.y);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Send(e);
    Step();
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Send(e);
    Step();
    e.type = SDL_MOUSEBUTTONUP;
    Send(e);
    Step();
    return true;
  }
  void Key(const char* name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = SDL_GetScancodeFromName(name);
    Send(e);
  }

  DeviceInput* device = nullptr;
};

TEST_F(MouseRoadTest, FromTheLoadingScreenIntoLevelOneAndWalking) {
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  Load(SceneId::Loading);
  Step();
  ASSERT_TRUE(ClickOn("consentYes"));
  ASSERT_TRUE(WaitForScene(SceneId::MainMenu, 14));

  Step();
  ASSERT_TRUE(ClickOn("playButton"));
  ASSERT_TRUE(ClickOn("storyBoardSkip"));  // Play tells the story first
  ASSERT_TRUE(WaitForScene(SceneId::LevelSelect, 1));
  // The phone's back key, which the Escape key stands for, returns to the main menu (the
  // screen heeds it on phones only).
  Application::SetPlatform(RuntimePlatform::Android);
  Step();
  Key("Escape", true);
  Step();
  Key("Escape", false);
  ASSERT_TRUE(WaitForScene(SceneId::MainMenu, 2));
  Application::SetPlatform(RuntimePlatform::LinuxPlayer);
  Step();
  ASSERT_TRUE(ClickOn("playButton"));
  ASSERT_TRUE(ClickOn("storyBoardSkip"));
  ASSERT_TRUE(WaitForScene(SceneId::LevelSelect, 1));

  Step();
  ASSERT_TRUE(ClickOn("Level1"));
  ASSERT_TRUE(WaitForScene(SceneId::VehicleSelect, 5));
  Step();
  ASSERT_TRUE(ClickOn("playButton"));
  ASSERT_TRUE(WaitForScene(SceneId::Gameplay, 20));
  Step(2);
  LevelManager* lm = LevelManager::Instance.get();
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->Current, 1);

  // The opening cutscene is skipped to its last scene, whose dialog is skipped too; then the
  // briefing's button starts play, and W walks the player forward.
  ASSERT_TRUE(ClickOn("l1cutSkip"));
  ASSERT_TRUE(StepUntil([&] { return Active("l1cutDialogSkip"); }, 4));
  ASSERT_TRUE(ClickOn("l1cutDialogSkip"));
  ASSERT_TRUE(StepUntil([&] { return Active("briefing1Go"); }, 2));
  ASSERT_TRUE(ClickOn("briefing1Go"));
  Step(10);
  GameObject* player = world.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  const Vector3 before = player->transform().position();
  Key("W", true);
  StepSeconds(1);
  Key("W", false);
  Step();
  const Vector3 after = player->transform().position();
  EXPECT_GT((after - before).magnitude(), 1.0f) << "W moved the player";
}

}  // namespace
}  // namespace dt::test
