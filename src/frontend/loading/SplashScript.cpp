/*
 * Loads the main menu scene when SplashBtn is called, a method Describe registers by name.
 */
#include "frontend/loading/SplashScript.h"

#include "platform/core/SceneManager.h"
#include "state/SceneId.h"

void SplashScript::SplashBtn() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
}

void SplashScript::Describe(dt::Meta<SplashScript>& m) {
  m.method("SplashBtn", &SplashScript::SplashBtn);
}

REGISTER_COMPONENT(SplashScript);
