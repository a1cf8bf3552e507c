/*
 * Logs the scene active at construction, then logs again whenever the world's count of loaded
 * scenes differs from the one last reported.
 */
#include "app/SceneAnnouncer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace dt {

SceneAnnouncer::SceneAnnouncer(const World& world) : world_(world) {
  Say();
  scenesSaid_ = world_.scenesLoaded();
}

void SceneAnnouncer::AfterFrame() {
  // Two loads within one frame give a single line, naming the scene active afterwards.
  if (world_.scenesLoaded() == scenesSaid_) return;
  scenesSaid_ = world_.scenesLoaded();
  Say();
}

void SceneAnnouncer::Say() const {
  Log::Say("scene " + std::to_string(world_.activeSceneIndex()) + " loaded: " +
           world_.activeSceneName() + " (frame " + std::to_string(world_.time().frameCount) + ")");
}

}  // namespace dt
