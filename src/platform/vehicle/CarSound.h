#pragma once
// The car package's sounds, on an object at or under the car: the engine loop, pitched
// with the revs while the engine runs; a tyre skid whose volume follows how much the
// wheels slide; a crash when the car loses speed all at once (it hit something).
// Deactivating the object silences all of it.
#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {

class AudioSource;
class CarController;

class CarSound : public Behaviour {
 public:
  // --- scene data ---
  Ref<AudioSource> engine;  // looping
  Ref<AudioSource> skid;    // looping
  Ref<AudioSource> crash;
  const AudioClip* crashClip = nullptr;  // played over `crash`; its own clip when empty
  float idlePitch = 0.6f;
  float maxPitch = 1.8f;     // at the limiter
  float skidFrom = 0.15f;    // slide below which the tyres are quiet
  float skidMinSpeed = 3;    // metres per second
  float crashSpeedLoss = 4;  // metres per second lost in one fixed step

  static void Describe(Meta<CarSound>& m);

  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

  // Crashes heard so far (tests, the bench).
  int crashes() const { return crashes_; }

 private:
  CarController* Car();
  static void Loop(AudioSource* source, bool on, float volume, float pitch);
  Ref<CarController> car_;
  float lastSpeed_ = 0;
  int crashes_ = 0;
  bool fresh_ = true;
};

}  // namespace dt
