/*
 * Gives a screen its two ways out, loading vehicle selection from btnPlay and the main menu from
 * btnBack; it keeps no state.
 */
#include "frontend/store/mystore.h"

#include "platform/core/SceneManager.h"
#include "state/SceneId.h"

void mystore::btnPlay() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::VehicleSelect));
}
void mystore::btnBack() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
}

void mystore::Describe(dt::Meta<mystore>& m) {
  m.method("btnPlay", &mystore::btnPlay);
  m.method("btnBack", &mystore::btnBack);
}

REGISTER_COMPONENT(mystore);
