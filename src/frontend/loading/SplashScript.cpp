/*
 * One button handler that loads scene 1; Describe registers it by name.
 */
#include "frontend/loading/SplashScript.h"

#include "platform/core/SceneManager.h"

void SplashScript::SplashBtn() {
  dt::SceneManager::LoadScene(1);
}

void SplashScript::Describe(dt::Meta<SplashScript>& m) {
  m.method("SplashBtn", &SplashScript::SplashBtn);
}

REGISTER_COMPONENT(SplashScript);
