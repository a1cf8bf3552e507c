#pragma once
// Tells the operator of every scene the run enters, with its frame, so a recorded input
// script can be lined up with the run.
namespace dt {

class World;

class SceneAnnouncer {
 public:
  // Names the scene loaded now.
  explicit SceneAnnouncer(const World& world);
  // Names the scene entered since the last call, if any. Call after each frame.
  void AfterFrame();

 private:
  void Say() const;

  const World& world_;
  int scenesSaid_ = 0;
};

}  // namespace dt
