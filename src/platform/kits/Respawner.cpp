/*
 * Activates the object if needed, moves it to the respawn point when one is set, and only then
 * sends the message, so receivers find the final pose and the raised count.
 */
#include "platform/kits/Respawner.h"

namespace dt {

void Respawner::Respawn() {
  GameObject& go = gameObject();
  if (!go.activeSelf()) go.SetActive(true);
  if (Transform* p = respawnPoint.get())
    go.transform().SetPositionAndRotation(p->position(), p->rotation());
  ++respawns;
  go.SendMessage("Respawned", {}, SendMessageOptions::DontRequireReceiver);
}

void Respawner::Describe(Meta<Respawner>& m) {
  m.field("respawnPoint", &Respawner::respawnPoint);
  m.method("Respawn", &Respawner::Respawn);
}

}  // namespace dt

using dt::Respawner;
REGISTER_COMPONENT(Respawner);
