#pragma once
// CPU particles: emitted from the object along a cone around its forward axis, simulated
// in world space in the per-frame step with scaled time. The particle array is allocated
// once for `maxParticles`; no frame allocates. With collision on, each particle's motion
// is tested by its world's ParticleCollisions query; a particle
// that hits dies, and with sendCollisionMessages both objects hear OnParticleCollision.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/ParticleCollisions.h"

namespace dt {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color color;
  float size = 1;
  float age = 0;       // seconds lived
  float lifetime = 1;  // seconds it lives in all
};

struct ParticleCollisionModule {
  bool enabled = false;
  bool sendCollisionMessages = false;
  static void Describe(Meta<ParticleCollisionModule>& m);
};

class ParticleSystem : public Component {
 public:
  // Tests a particle's motion over one frame; true with `*hit` set when it hits something.
  using CollisionQuery = ParticleCollisions::Query;

  // --- scene data ---
  float duration = 5;  // seconds of one emission cycle
  bool loop = true;
  bool playOnAwake = true;  // plays whenever the object becomes active
  float emissionRate = 10;  // particles per second while playing
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor;
  float endSizeScale = 1;  // size at death, relative to the start size
  bool fadeOut = false;    // alpha falls to 0 over the lifetime
  float gravityModifier = 0;
  float shapeAngle = 25;  // half-angle in degrees of the emission cone
  float shapeRadius = 0;  // radius of the emitting disc
  int maxParticles = 1000;
  const Material* material = nullptr;
  ParticleCollisionModule collision;

  static void Describe(Meta<ParticleSystem>& m);

  // Starts (or resumes after Pause) emission and simulation.
  void Play();
  // Stops emitting; live particles run out unless `clear`.
  void Stop(bool clear = false);
  // Freezes emission and simulation until Play.
  void Pause() { paused_ = true; }
  void Clear() { count_ = 0; }
  // Emits `count` particles now, playing or not (up to maxParticles live ones).
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && (loop || time_ < duration); }
  bool isStopped() const { return !playing_ && !paused_ && count_ == 0; }
  // Seconds into the current emission cycle.
  float time() const { return time_; }
  int particleCount() const { return count_; }
  std::span<const Particle> particles() const {
    return {particles_.data(), static_cast<std::size_t>(count_)};
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Reserve();
  void Simulate(float dt);
  void DeliverHits();
  float Random01();

  std::vector<Particle> particles_;  // [0, count_) are alive
  std::vector<Ref<GameObject>> hits_;
  const ParticleCollisions* collisions_ = nullptr;  // the world's, found on first use
  int count_ = 0;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the emission rate
  bool playing_ = false;
  bool paused_ = false;
  std::uint32_t rng_ = 0;  // its own stream, so effects never shift the game's random draws
};

}  // namespace dt
