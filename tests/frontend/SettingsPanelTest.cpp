// The settings panel of the main menu, tapped as a player would: values set, stored under
// their own keys, read back after a restart and applied.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frontend/FrontendFixture.h"
#include "frontend/settings/PcSettings.h"
#include "frontend/settings/SettingsPanel.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/UIRect.h"
#include "platform/window/DeviceSettings.h"
#include "platform/window/Window.h"

namespace dt::test {
namespace {

using Id = PcSettings::Id;

// Each test drives the panel through scene taps, then compares up to four places a value can show:
// the panel's text, the PcSettings singleton, the settings store and the system that uses it, such
// as audio or the frame rate cap. PcSettings, SettingsStore and DeviceSettings are reached through
// static instances and outlive a scene, so the fixture renews the PcSettings instance around each
// test. Restart is the hinge of the persistence checks: it reopens the store and loads a fresh
// instance, so what is read afterwards has been through the data directory.
class SettingsPanelTest : public FrontendFixture {
 protected:
  // Load fills a fresh instance, so values left in the singleton by an earlier test do not carry
  // over.
  SettingsPanelTest() {
    PcSettings::ResetInstanceForTests();
    PcSettings::Instance().Load();
  }
  // The frame rate cap is static in Application, so a cap set by a test would otherwise last into
  // the next one.
  ~SettingsPanelTest() override {
    PcSettings::ResetInstanceForTests();
    Application::SetFrameRateCap(-1);
  }
  void OpenPanel() {
    Load(SceneId::MainMenu);
    Step();
    ASSERT_TRUE(Tap("settingsButton"));
    Step();
    ASSERT_TRUE(Active("SettingsPanel"));
  }
  // The game started again on the same data directory.
  void Restart() {
    // The scene goes first, while the store and the settings instance it may use are still there.
    world.UnloadScene();
    SettingsStore::Close();
    // Open answers with an empty string on success, otherwise with text that the failed assertion
    // prints.
    ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
    PcSettings::ResetInstanceForTests();
    AudioSystem& audio = world.System<AudioSystem>();
    // The volumes go back to 1 and the cap to -1 before loading, so a stored 0.7 seen later must
    // have been applied again and cannot be left over from before the restart.
    audio.volume = audio.musicVolume = audio.effectsVolume = 1;
    Application::SetFrameRateCap(-1);
    PcSettings::Instance().Load();
    PcSettings::Instance().ApplySound(world);
  }
  // Stands in for a key press while a cell listens. The scancode goes straight to DeviceSettings,
  // and the panel's text shows it only after the next Step, so a Step follows each call before a
  // text is read.
  static void Offer(SDL_Scancode key) {
    DeviceSettings::Instance().OfferCapture(BindDevice::Keyboard, static_cast<int>(key));
  }
};

TEST_F(SettingsPanelTest, SettingsSetByTapsAreStoredReadBackAfterARestartAndApplied) {
  // References, not copies: the lambdas below read the values in force at the moment they are
  // called.
  const DeviceSettings::Look& look = DeviceSettings::Instance().look;
  const DeviceSettings& device = DeviceSettings::Instance();
  struct Case {
    const char* tap;
    // Taps are counted from the value the setting has when the row is reached. Volume starts at 1
    // and moves by 0.1, so 3 taps down give 0.7, while 12 taps down pass the end of the range
    // after 10 and must stay at 0.
    int times;
    const char* name;  // the value text shows "<name>Value"
    Id id;
    // Compared twice: with applied() right after the taps, and with Get(id) after the restart.
    float stored;
    std::string shown;
    // Reads the value from the system that uses it, so a row fails if the panel only changes its
    // own text.
    std::function<float()> applied;
  } cases[] = {
      {"masterVolumeDown", 3, "masterVolume", Id::MasterVolume, 0.7f, "70 %",
       [this] { return world.System<AudioSystem>().volume; }},
      {"musicVolumeDown", 12, "musicVolume", Id::MusicVolume, 0, "0 %",
       [this] { return world.System<AudioSystem>().musicVolume; }},
      {"effectsVolumeDown", 2, "effectsVolume", Id::EffectsVolume, 0.8f, "80 %",
       [this] { return world.System<AudioSystem>().effectsVolume; }},
      {"mouseSensitivityUp", 5, "mouseSensitivity", Id::MouseSensitivity, 1.5f, "1.5 x",
       [&] { return look.mouseHip; }},
      {"mouseSensitivityAimedDown", 5, "mouseSensitivityAimed", Id::MouseSensitivityAimed, 0.5f,
       "0.5 x", [&] { return look.mouseAimed; }},
      {"invertYToggle", 1, "invertY", Id::InvertY, 1, "On",
       [&] { return look.invertY ? 1.0f : 0.0f; }},
      {"padSensitivityUp", 2, "padSensitivity", Id::PadSensitivity, 1.2f, "1.2 x",
       [&] { return look.padLook; }},
      {"padDeadZoneUp", 1, "padDeadZone", Id::PadDeadZone, 0.2f, "0.20",
       [&] { return look.padDeadZone; }},
      {"frameRateCapUp", 2, "frameRateCap", Id::FrameRateCap, 120, "120 fps",
       [] { return static_cast<float>(Application::frameRateCap()); }},
      {"frameRateCapDown", 4, "frameRateCap", Id::FrameRateCap, 0, "Unlimited",
       [] { return static_cast<float>(Application::frameRateCap()); }},
      {"vsyncToggle", 1, "vsync", Id::Vsync, 0, "Off",
       [&] { return device.display().vsync ? 1.0f : 0.0f; }},
      {"fullscreenToggle", 1, "fullscreen", Id::Fullscreen, 1, "On",
       [&] { return device.display().fullscreen ? 1.0f : 0.0f; }},
      {"windowSizeUp", 2, "windowSize", Id::WindowWidth, 1600, "1600x900",
       [&] { return static_cast<float>(device.display().width); }},
  };
  OpenPanel();
  // Row order matters for the frame rate cap, which has two rows: 2 taps up take it from 60 to
  // 120, and the next row's 4 taps down start from that 120 and end at 0.
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) ASSERT_TRUE(Tap(c.tap)) << c.tap;
    Step();
    EXPECT_EQ(TextOf(std::string(c.name) + "Value"), c.shown) << c.tap;
    // Values reached in steps of a tenth need not equal the literal to the last bit, hence the
    // tolerance.
    EXPECT_NEAR(c.applied(), c.stored, 1e-5f) << c.tap;
  }
  EXPECT_TRUE(SettingsStore::Instance().HasKey("pc.masterVolume"));
  // Far from the progress keys, which the panel leaves alone.
  EXPECT_FALSE(SettingsStore::Instance().HasKey("masterVolume"));

  Restart();
  Load(SceneId::MainMenu);
  Step();
  ASSERT_TRUE(Tap("settingsButton"));
  Step();
  for (const Case& c : cases) {
    const float stored = c.id == Id::FrameRateCap ? 0 : c.stored;  // set twice, to 0 last
    const std::string shown = c.id == Id::FrameRateCap ? "Unlimited" : c.shown;
    EXPECT_NEAR(PcSettings::Instance().Get(c.id), stored, 1e-5f) << c.name;
    EXPECT_EQ(TextOf(std::string(c.name) + "Value"), shown) << c.name;
    // The display mode goes into the window options at start, not as a request.
    if (c.id != Id::Vsync && c.id != Id::Fullscreen && c.id != Id::WindowWidth) {
      EXPECT_NEAR(c.applied(), stored, 1e-5f) << c.name;
    }
  }
  // The table follows only the width by its Id, so the height that goes with 1600 is read back
  // here.
  WindowOptions o;
  PcSettings::Instance().FillWindowOptions(o, false, false);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_FALSE(o.vsync);
  EXPECT_EQ(o.width, 1600);
  EXPECT_EQ(o.height, 900);
  EXPECT_TRUE(o.remembered);
  // The command line wins for the run: a size asked for there is a window of that size.
  WindowOptions asked;
  asked.width = 800;
  asked.height = 600;
  // The last argument is true this time, and the stored 1600x900 and fullscreen must then leave
  // the 800x600 request as it is.
  PcSettings::Instance().FillWindowOptions(asked, false, true);
  EXPECT_FALSE(asked.fullscreen);
  EXPECT_EQ(asked.width, 800);
  EXPECT_FALSE(asked.remembered);
}

// The values are written to the store directly, past the limits the panel's buttons keep, and then
// met by Load inside Restart. Both the fallback and the single log line per key are checked before
// the panel is opened.
TEST_F(SettingsPanelTest, BadStoredValuesFallBackToTheirDefaultsWithOneLineEach) {
  SettingsStore& store = SettingsStore::Instance();
  struct Case {
    const char* key;
    float value;
    // Chooses the setter, and so the type under which the value is stored; a float setting stored
    // as an int is one of the bad cases.
    bool asFloat;
    Id id;
    float fallback;
  } cases[] = {
      {"pc.masterVolume", -0.5f, true, Id::MasterVolume, 1},
      {"pc.musicVolume", 7, true, Id::MusicVolume, 1},
      {"pc.effectsVolume", NAN, true, Id::EffectsVolume, 1},
      {"pc.mouseSensitivity", 0, true, Id::MouseSensitivity, 1},
      {"pc.padDeadZone", 3, false, Id::PadDeadZone, DeviceBindings::kPadDeadZone},  // an int
      {"pc.invertY", 2, false, Id::InvertY, 0},
      {"pc.frameRateCap", 75, false, Id::FrameRateCap, 60},
      {"pc.windowWidth", -1280, false, Id::WindowWidth, 1280},
      {"pc.windowHeight", 1e6f, false, Id::WindowHeight, 720},
  };
  for (const Case& c : cases) {
    if (c.asFloat)
      store.SetFloat(c.key, c.value);
    else
      store.SetInt(c.key, static_cast<int>(c.value));
  }
  store.SetInt("pc.bind.key.Jump.0", 4000);  // no such key
  // Written out before Restart closes the store; the reference to it is not used after that.
  ASSERT_TRUE(store.Save());
  Restart();
  for (const Case& c : cases) {
    // An exact comparison fits here, since a default is taken as it is and not reached by steps.
    EXPECT_EQ(PcSettings::Instance().Get(c.id), c.fallback) << c.key;
    EXPECT_EQ(log.Count(c.key), 1) << c.key;
  }
  EXPECT_EQ(log.Count("pc.bind.key.Jump.0"), 1);
  EXPECT_EQ(world.System<AudioSystem>().volume, 1);
  OpenPanel();
  // The refused binding leaves the Jump cell on its default key.
  EXPECT_EQ(TextOf("JumpKey0Text"), "Space");
}

TEST_F(SettingsPanelTest, ACellTappedTakesTheNextKeyAndConflictsAreShownUntilTheReset) {
  OpenPanel();
  ASSERT_TRUE(Tap("controlsTab"));
  Step();
  ASSERT_TRUE(Tap("JumpKey0"));
  Step();
  EXPECT_TRUE(DeviceSettings::Instance().capturing(BindDevice::Keyboard));
  EXPECT_EQ(TextOf("JumpKey0Text"), "...");
  Offer(SDL_SCANCODE_R);
  Step();
  EXPECT_EQ(TextOf("JumpKey0Text"), "R");
  EXPECT_EQ(SettingsStore::Instance().GetInt("pc.bind.key.Jump.0"),
            static_cast<int>(SDL_SCANCODE_R));
  // Reload has R too: both cells are marked, the line names them.
  const SettingsPanel* panel = Comp<SettingsPanel>("SettingsPanel");
  ASSERT_NE(panel, nullptr);
  // Compared with the panel's own colours, so a change of palette does not break the test. Crouch,
  // which shares no key with Jump, shows that only cells in conflict are marked.
  EXPECT_EQ(Comp<Image>("JumpKey0")->color, panel->conflictColor);
  EXPECT_EQ(Comp<Image>("ReloadKey0")->color, panel->conflictColor);
  EXPECT_EQ(Comp<Image>("CrouchKey0")->color, panel->cellColor);
  EXPECT_NE(TextOf("bindingConflicts").find("R: Jump / Handbrake, Reload"), std::string::npos);

  // An axis pair takes two keys in turn.
  ASSERT_TRUE(Tap("HorizontalKey1"));
  Step();
  // The first key of the pair does not end the capture: after J the cell still listens, and only L
  // completes "J / L".
  Offer(SDL_SCANCODE_J);
  Step();
  EXPECT_TRUE(DeviceSettings::Instance().capturing(BindDevice::Keyboard));
  Offer(SDL_SCANCODE_L);
  Step();
  EXPECT_EQ(TextOf("HorizontalKey1Text"), "J / L");

  // Read back after a restart.
  Restart();
  OpenPanel();
  EXPECT_EQ(TextOf("JumpKey0Text"), "R");
  EXPECT_EQ(TextOf("HorizontalKey1Text"), "J / L");
  ASSERT_TRUE(Tap("controlsTab"));
  ASSERT_TRUE(Tap("resetBindings"));
  Step();
  EXPECT_EQ(TextOf("JumpKey0Text"), "Space");
  EXPECT_EQ(TextOf("bindingConflicts"), "");
  // A second restart shows that the reset itself was stored; without it the R and J / L read back
  // above would return. A default-built BindingTable is the measure.
  Restart();
  EXPECT_TRUE(PcSettings::Instance().bindings().SameBindings(BindingTable()));
}

TEST_F(SettingsPanelTest, TheWindowIsFollowedAlwaysAndStoredOnlyWhenTheRunLeftItAlone) {
  DeviceSettings::Placement& p = DeviceSettings::Instance().placement;
  // Takes the place of a real window's report: position 10, 20 and size 1000x700, in fullscreen.
  // RememberWindow reads it from here.
  p = {true, 10, 20, 1000, 700, true};
  // Restart renews the instance, so the lines after it ask Instance() again and do not use this
  // reference.
  PcSettings& s = PcSettings::Instance();
  const SettingsStore& store = SettingsStore::Instance();
  s.SetRemembersWindow(false);  // a run shaped by --window
  // Get already gives 1000 while the store has no key; the same call below, with remembering on,
  // also writes it.
  s.RememberWindow();
  EXPECT_EQ(s.Get(Id::Fullscreen), 1);
  EXPECT_EQ(s.Get(Id::WindowWidth), 1000);
  EXPECT_FALSE(store.HasKey("pc.windowWidth"));
  s.SetRemembersWindow(true);
  s.RememberWindow();
  EXPECT_EQ(store.GetInt("pc.windowWidth"), 1000);
  EXPECT_EQ(store.GetInt("pc.windowY"), 20);
  EXPECT_EQ(store.GetInt("pc.fullscreen"), 1);
  Restart();
  WindowOptions o;
  PcSettings::Instance().FillWindowOptions(o, false, false);
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.height, 700);
  EXPECT_TRUE(o.fullscreen);
}

// Three presses of Back undo one layer each: the listening cell, then the panel, then the menu
// itself, which asks before quitting. The old key must survive the first press.
TEST_F(SettingsPanelTest, BackGivesUpAListeningCellThenClosesThePanelBeforeTheQuitQuestion) {
  OpenPanel();
  ASSERT_TRUE(Tap("controlsTab"));
  ASSERT_TRUE(Tap("JumpKey0"));
  Step();
  PressBack();
  Step(2);
  EXPECT_FALSE(DeviceSettings::Instance().capturing());
  EXPECT_EQ(TextOf("JumpKey0Text"), "Space");
  EXPECT_TRUE(Active("SettingsPanel"));
  EXPECT_FALSE(Active("exitDialog"));
  PressBack();
  Step(2);
  EXPECT_FALSE(Active("SettingsPanel"));
  EXPECT_FALSE(Active("exitDialog"));
  PressBack();
  Step(2);
  EXPECT_TRUE(Active("exitDialog"));

  // A scene that goes while a cell listens lets the devices go.
  ASSERT_TRUE(Tap("settingsButton"));
  ASSERT_TRUE(Tap("JumpKey0"));
  EXPECT_TRUE(DeviceSettings::Instance().capturing());
  // DeviceSettings outlives the scene, so a capture not given up here would go on waiting for a
  // key with no panel to receive it.
  Load(SceneId::LevelSelect);
  EXPECT_FALSE(DeviceSettings::Instance().capturing());
}

TEST_F(SettingsPanelTest, InAPausedLevelThePanelReturnsToThePausePanel) {
  Load(SceneId::Gameplay);
  Step();
  ASSERT_TRUE(Tap("pauseButton"));
  Step();
  ASSERT_TRUE(Tap("pauseSettingsButton"));
  Step();
  EXPECT_TRUE(Active("SettingsPanel"));
  EXPECT_FALSE(Active("pausePanel"));
  PressBack();
  Step(2);
  EXPECT_FALSE(Active("SettingsPanel"));
  EXPECT_TRUE(Active("pausePanel"));
  // Closing the settings must not resume the level: time still stands at 0.
  EXPECT_EQ(world.time().timeScale, 0);
}

// One panel in both places: the main menu's and the pause panel's copies are the same
// objects, widgets, places, texts and calls; only where Back returns to differs.
TEST_F(SettingsPanelTest, TheMenusAndTheLevelsPanelsAreTheSame) {
  // Flattens the panel into one line per object, parents before children, so that a difference
  // shows up as readable text. The panel is read as the scene loads it, without being opened.
  auto describe = [&](SceneId scene) {
    Load(scene);
    Step();
    std::vector<std::string> lines;
    GameObject* panel = Any("SettingsPanel");
    if (!panel) return lines;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(const GameObject&, const std::string&)> walk = [&](const GameObject& go,
                                                                          const std::string& at) {
      // Marks the object's own switch and not its parents', so a hidden panel does not mark
      // everything in it as off.
      std::string line = at + (go.activeSelf() ? "" : " (off)");
      for (const auto& c : go.components()) line += " " + c->classInfo().name;
      const Rect r = UIRect::CanvasRectOf(go);
      line += " @" + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
              std::to_string(r.width) + "x" + std::to_string(r.height);
      if (const Text* t = go.GetComponent<Text>())
        line += " '" + t->text + "' " + std::to_string(t->fontSize);
      if (const Image* i = go.GetComponent<Image>())
        line += " #" + std::to_string(i->color.r) + std::to_string(i->color.g) +
                std::to_string(i->color.b) + std::to_string(i->color.a);
      if (const Button* b = go.GetComponent<Button>())
        for (const UIBinding& call : b->onClick.bindings)
          line += " " + (call.target ? call.target->name() : std::string("?")) + "." + call.method +
                  "(" + call.stringArg + ")";
      lines.push_back(line);
      for (const Transform* child : go.transform().children())
        walk(child->gameObject(), at + "/" + child->gameObject().name());
    };
    walk(*panel, panel->name());
    const SettingsPanel* sp = panel->GetComponent<SettingsPanel>();
    // Added last so the caller can check this one expected difference with back() and drop it with
    // pop_back() before comparing the rest.
    lines.push_back(std::string("returns to ") +
                    (sp && sp->returnTo ? sp->returnTo->name() : std::string("nothing")));
    return lines;
  };
  std::vector<std::string> menu = describe(SceneId::MainMenu);
  std::vector<std::string> level = describe(SceneId::Gameplay);
  // A missing panel gives an empty list, and two empty lists would compare equal; this also guards
  // the back() call on the menu's list.
  ASSERT_GT(menu.size(), 50u);
  EXPECT_EQ(menu.back(), "returns to nothing");
  EXPECT_EQ(level.back(), "returns to pausePanel");
  menu.pop_back();
  level.pop_back();
  EXPECT_EQ(menu, level);
}

}  // namespace
}  // namespace dt::test
