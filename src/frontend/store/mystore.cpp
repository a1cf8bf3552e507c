/*
 * Both buttons only load a scene by its fixed index, 3 for play and 1 for back.
 */
#include "frontend/store/mystore.h"

#include "platform/core/SceneManager.h"

void mystore::btnPlay() {
  dt::SceneManager::LoadScene(3);
}
void mystore::btnBack() {
  dt::SceneManager::LoadScene(1);
}

void mystore::Describe(dt::Meta<mystore>& m) {
  m.method("btnPlay", &mystore::btnPlay);
  m.method("btnBack", &mystore::btnBack);
}

REGISTER_COMPONENT(mystore);
