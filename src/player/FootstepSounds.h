#pragma once
// Recorded footsteps on the player: one step each time the feet have covered a stride on
// the ground, chosen by the surface tag of what they stand on. Where a surface has no
// recordings of its own the walk loop plays as before; over one that has, the loop is only
// silenced, so everything that listens for the loop playing keeps working.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace dt {
class AudioSource;
class CharacterController;
}  // namespace dt

// A surface tag and the single steps recorded on it, played in turn.
struct FootstepSurface {
  std::string tag;
  std::vector<const dt::AudioClip*> steps;
  static void Describe(dt::Meta<FootstepSurface>& m);
};

class FootstepSounds : public dt::Behaviour {
 public:
  dt::Ref<dt::CharacterController> controller;
  dt::Ref<dt::AudioSource> source;  // plays the steps
  dt::Ref<dt::AudioSource> loop;    // the walk loop, silenced over recorded surfaces
  std::vector<FootstepSurface> surfaces;
  float stride = 1.6f;     // metres between steps at a walk
  float runStride = 2.4f;  // and at a run
  float runSpeed = 6;      // horizontal speed (m/s) from which the run stride holds
  float volume = 1;
  int mask = dt::Physics::kDefaultRaycastLayers;  // what counts as ground

  static void Describe(dt::Meta<FootstepSounds>& m);

  void Start() override;
  void Update() override;

  // The surface the feet stand on, by tag, or nullptr where none has recordings.
  const FootstepSurface* SurfaceUnder() const;
  // The step played last (nullptr before the first) and how many have played.
  const dt::AudioClip* lastStep() const { return lastStep_; }
  std::size_t stepCount() const { return next_; }

 private:
  dt::Vector3 lastPosition_;
  float travelled_ = 0;
  bool walking_ = false;
  float loopVolume_ = 1;
  std::size_t next_ = 0;
  const FootstepSurface* under_ = nullptr;
  const dt::AudioClip* lastStep_ = nullptr;
};
