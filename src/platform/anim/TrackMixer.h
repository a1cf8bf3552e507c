#pragma once
// Applies the keyframe tracks of the clips an animation component plays to the children
// they name, each weighted by its state's blend share. Offsets add onto the child's pose:
// when something else set the child since the last frame, that pose is the new base, else
// the base is the pose before the last offset. Paths are resolved once per clip.
#include <vector>

#include "platform/anim/ClipTracks.h"
#include "platform/core/Math.h"

namespace dt {

class Transform;

class TrackMixer {
 public:
  // Starts a frame's mix for the object `root`.
  void Begin(Transform& root);
  // Adds `clip` at `time` seconds with blend share `weight`.
  void Add(const AnimationClip* clip, float time, float weight);
  // Writes the mixed offsets (none where no playing clip touches a child this frame).
  void End();
  bool empty() const { return targets_.empty(); }

 private:
  struct Target {
    Transform* transform;
    Vector3 position, scale{1, 1, 1};
    Quaternion rotation;
    // What was written last frame, and the offset it carried.
    Vector3 wrotePosition, wroteScale, lastPosition, lastScale{1, 1, 1};
    Quaternion wroteRotation, lastRotation;
    bool written = false;
  };
  struct Binding {
    const AnimationClip* clip;
    const ClipTracks* tracks;
    std::vector<int> targets;  // per track, an index into targets_ or -1
  };
  const Binding& Bind(const AnimationClip* clip);

  Transform* root_ = nullptr;
  std::vector<Target> targets_;
  std::vector<Binding> bindings_;
};

}  // namespace dt
