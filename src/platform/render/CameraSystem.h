#pragma once
// The world's enabled cameras, in the order they were enabled: the main camera and the
// cameras the renderer draws are this world's only.
#include <vector>

#include "platform/core/World.h"

namespace dt {

class Camera;

class CameraSystem final : public WorldSystem {
 public:
  explicit CameraSystem(World&) {}

  // The first enabled camera tagged "MainCamera", or nullptr.
  Camera* main() const;
  // Enabled cameras sorted by depth (ties in enable order).
  std::vector<Camera*> sorted() const;

  // --- for Camera ---
  void Add(Camera& c) { enabled_.push_back(&c); }
  void Remove(Camera& c) { std::erase(enabled_, &c); }

 private:
  std::vector<Camera*> enabled_;  // few, so a flat list beats any lookup structure
};

}  // namespace dt
