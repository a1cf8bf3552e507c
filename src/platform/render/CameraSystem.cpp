/*
 * Both lookups walk the list of enabled cameras, kept in enable order, so that order decides which
 * camera wins when several match.
 */
#include "platform/render/CameraSystem.h"

#include <algorithm>

#include "platform/render/Camera.h"

namespace dt {

Camera* CameraSystem::main() const {
  for (Camera* c : enabled_)
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> CameraSystem::sorted() const {
  std::vector<Camera*> out = enabled_;
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace dt
