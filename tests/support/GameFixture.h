#pragma once
// The real game in a test: a private data directory and settings store, fresh process-wide
// state, recorded analytics, and a scene loaded from data/ by build index.
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/render/ParticlePhysics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/ui/UI.h"
#include "services/Advertising.h"
#include "services/Analytics.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/Preferences.h"
#include "state/SceneId.h"
#include "support/SceneFixture.h"

// Test failures name the scene rather than print its bytes.
inline void PrintTo(SceneId id, std::ostream* os) {
  SceneId known{};
  if (SceneAt(BuildIndex(id), &known))
    *os << SceneName(id);
  else
    *os << "scene " << BuildIndex(id);
}

namespace dt::test {

class RecordingAnalytics final : public IAnalytics {
 public:
  explicit RecordingAnalytics(std::vector<std::string>* out) : out_(out) {}
  void LogEvent(std::string_view name) override { out_->emplace_back(name); }

 private:
  std::vector<std::string>* out_;
};

class GameFixture : public SceneFixture {
 protected:
  GameFixture() {
    ResetState();
    EXPECT_EQ(SettingsStore::Open(dir.Path()), "");
    Analytics::SetService(std::make_unique<RecordingAnalytics>(&events));
    Advertising::SetService(nullptr);
    // As the game does at start: particles of the scene collide with its physics.
    ParticlePhysics::Install(world);
  }
  ~GameFixture() override {
    world.UnloadScene();
    Analytics::SetService(nullptr);
    ResetState();
    SettingsStore::Close();
  }
  void ResetState() { gameState.Reset(); }
  // Loads one of the game's scenes from data/; fails the test on bad data.
  void Load(SceneId scene) {
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex(scene), &error)) << error;
  }
  // Steps until `done` holds or `seconds` of frames have passed; returns whether it held.
  // No frame waits for a background load: on the fixed clock the world builds the scene at
  // a set frame and waits for its worker there.
  template <class Pred>
  bool StepUntil(Pred done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Step();
    return done();
  }
  // The back key (Escape; the phone's back key reaches the game as Escape) pressed for one
  // frame, or held down for `frames` frames from the next one.
  void PressBack(int frames = 1) {
    ScriptedInput& in = world.System<InputSystem>().script();
    ScriptEvent key;
    key.key = KeyCode::Escape;
    key.action = ScriptEvent::Action::KeyPress;
    in.Queue(key);
    key.action = ScriptEvent::Action::KeyRelease;
    key.frame = frames;
    in.Queue(key);
  }
  bool Active(const char* name) const {
    GameObject* go = world.Find(name);
    return go && go->activeInHierarchy();
  }
  // Taps Go on the running level's briefing, as the player does to start playing: the
  // briefing holds the game until then. False when no briefing is up.
  bool PressGo() {
    const std::string go = "briefing" + std::to_string(GameManager::Of(world).CurrentLevel) + "Go";
    return Active(go.c_str()) && UI::Click(world, go);
  }
  // The gameplay scene on the current level, its first frame run and the briefing's Go
  // pressed: the level plays.
  void LoadGameplayAndGo() {
    Load(SceneId::Gameplay);
    Step();
    PressGo();
  }
  // Any object by name, active or not.
  GameObject* Any(std::string_view name) const {
    for (const auto& go : world.objects())
      if (go->name() == name) return go.get();
    return nullptr;
  }

  TempDir dir;
  std::vector<std::string> events;
};

}  // namespace dt::test
