#pragma once
// The real front-end scenes on the fixed clock, with taps by object name and helpers to
// read widgets.
#include <string>

#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"

namespace dt::test {

class FrontendFixture : public GameFixture {
 protected:
  ~FrontendFixture() override { Application::SetPlatform(RuntimePlatform::LinuxPlayer); }

  // A component of the object named `name`, active or not.
  template <class T>
  T* Comp(std::string_view name) const {
    GameObject* go = Any(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  std::string TextOf(std::string_view name) const {
    const Text* t = Comp<Text>(name);
    return t ? t->text : "<none>";
  }
  bool Tap(std::string_view name) { return UI::Click(world, name); }
  SceneId Scene() const { return static_cast<SceneId>(world.activeSceneIndex()); }
  // Steps until `scene` is the active one (background loads included).
  bool WaitForScene(SceneId scene, double seconds = 5) {
    return StepUntil([&] { return Scene() == scene; }, seconds);
  }
  void Coins(int balance) {
    GameCurrency& c = GameCurrency::Of(world);
    c.SetCurrency(balance - c.Currency());
  }
  static std::string LastUrl() {
    const auto& urls = Application::openedUrls();
    return urls.empty() ? "" : urls.back();
  }
};

}  // namespace dt::test
