/*
 * Emits, moves and retires particles in a pool sized by maxParticles, whose first count_ entries
 * are alive. Each Update simulates the live ones, then emits what the rate owes, so new particles
 * first move a frame later, and reports the gathered collisions last. Stopping ends only the
 * emission by rate: live particles still run out, and Emit still adds more. Pausing or a zero time
 * step freezes everything.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace dt {

namespace {
constexpr float kGravity = 9.81f;

// Every component of `target` hears the collision (enabled or not, like named messages).
void Deliver(GameObject& target, GameObject& other) {
  const auto& comps = target.components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    // Asked again before each component, since a handler may deactivate the target, and then the
    // rest hear nothing.
    if (!target.activeInHierarchy()) return;
    Component* c = comps[i].get();
    if (!c->destroyed()) c->OnParticleCollision(other);
  }
}
}  // namespace

void ParticleCollisionModule::Describe(Meta<ParticleCollisionModule>& m) {
  m.field("enabled", &ParticleCollisionModule::enabled);
  m.field("sendCollisionMessages", &ParticleCollisionModule::sendCollisionMessages);
}

void ParticleSystem::Describe(Meta<ParticleSystem>& m) {
  m.field("duration", &ParticleSystem::duration);
  m.field("loop", &ParticleSystem::loop);
  m.field("playOnAwake", &ParticleSystem::playOnAwake);
  m.field("emissionRate", &ParticleSystem::emissionRate);
  m.field("startLifetime", &ParticleSystem::startLifetime);
  m.field("startSpeed", &ParticleSystem::startSpeed);
  m.field("startSize", &ParticleSystem::startSize);
  m.field("startColor", &ParticleSystem::startColor);
  m.field("endSizeScale", &ParticleSystem::endSizeScale);
  m.field("fadeOut", &ParticleSystem::fadeOut);
  m.field("gravityModifier", &ParticleSystem::gravityModifier);
  m.field("shapeAngle", &ParticleSystem::shapeAngle);
  m.field("shapeRadius", &ParticleSystem::shapeRadius);
  m.field("maxParticles", &ParticleSystem::maxParticles);
  m.field("material", &ParticleSystem::material);
  m.field("collision", &ParticleSystem::collision);
}
REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Reserve() {
  const std::size_t cap = maxParticles > 0 ? static_cast<std::size_t>(maxParticles) : 0;
  // Reallocates only when maxParticles has changed; shrinking drops the live particles past the
  // new end.
  if (particles_.size() == cap) return;
  particles_.resize(cap);
  if (count_ > maxParticles) count_ = static_cast<int>(cap);
  hits_.clear();
  hits_.reserve(cap);
}

float ParticleSystem::Random01() {
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
  // The low bit is forced on because xorshift never leaves a state of zero.
  rng_ = static_cast<std::uint32_t>(instanceId() * 2654435761u) | 1u;
  Reserve();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) {
    // Cleared first so that Play starts a new cycle instead of returning early.
    playing_ = false;
    paused_ = false;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  Clear();
  playing_ = false;
  paused_ = false;
}

void ParticleSystem::Play() {
  // Resuming a playing system keeps its time and emission debt; one paused while stopped falls
  // through to a fresh start.
  if (paused_) {
    paused_ = false;
    if (playing_) return;
  }
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  emitDebt_ = 0;
  if (clear) Clear();
}

void ParticleSystem::Emit(int n) {
  Reserve();
  if (n <= 0) return;
  // Seeds here too, as Emit may be called before Awake has run.
  if (rng_ == 0) rng_ = static_cast<std::uint32_t>(instanceId() * 2654435761u) | 1u;
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Quaternion rot = t.rotation();
  const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
  // Once the pool is full, the remaining particles are dropped, not queued.
  for (int k = 0; k < n && count_ < static_cast<int>(particles_.size()); ++k) {
    // Uniform over the spherical cap of the cone, around local +z.
    const float cosT = 1.0f - Random01() * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = Random01() * 2.0f * Mathf::PI;
    const Vector3 dir = rot * Vector3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    Vector3 offset;
    if (shapeRadius > 0) {
      // The square root spreads points evenly over the disc: half the draws land within 0.71 of
      // the radius, which holds half the area.
      const float r = shapeRadius * std::sqrt(Random01());
      const float a = Random01() * 2.0f * Mathf::PI;
      offset = rot * Vector3{r * std::cos(a), r * std::sin(a), 0};
    }
    Particle& p = particles_[static_cast<std::size_t>(count_++)];
    p.position = origin + offset;
    p.velocity = dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0;
    // A lifetime of 0 makes the particle die in its first simulated step.
    p.lifetime = startLifetime > 0 ? startLifetime : 0;
  }
}

void ParticleSystem::Update() {
  if (paused_) return;
  const float dt = worldTime().deltaTime;
  if (dt <= 0) return;
  Reserve();
  Simulate(dt);
  if (playing_) {
    time_ += dt;
    const bool emitting = loop || time_ <= duration;
    if (emitting && emissionRate > 0) {
      // Carries the fraction between frames: at 10 per second and 0.016 s steps the debt grows by
      // 0.16, reaches 1.12 on the seventh frame, emits one and keeps 0.12.
      emitDebt_ += emissionRate * dt;
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
    }
    // A looping cycle wraps and keeps the overshoot (5.02 of 5 becomes 0.02); a single one counts
    // as playing until its last particle has died.
    if (duration > 0 && time_ >= duration) {
      if (loop)
        time_ = std::fmod(time_, duration);
      else if (count_ == 0)
        playing_ = false;
    }
  }
  DeliverHits();
}

void ParticleSystem::Simulate(float dt) {
  // The velocity gained in this step, added before the move; a negative modifier makes particles
  // rise.
  const Vector3 gravity{0, -kGravity * gravityModifier * dt, 0};
  if (!collisions_) collisions_ = &gameObject().world().System<ParticleCollisions>();
  const CollisionQuery* query =
      collision.enabled && collisions_->query() ? &collisions_->query() : nullptr;
  hits_.clear();
  int i = 0;
  while (i < count_) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.age += dt;
    bool dies = p.age >= p.lifetime;
    if (!dies) {
      p.velocity += gravity;
      const Vector3 from = p.position;
      const Vector3 to = from + p.velocity * dt;
      GameObject* hit = nullptr;
      if (query && (*query)(from, to, &hit)) {
        dies = true;
        // Hits beyond the reserved capacity go unreported, though the particle still dies, so
        // push_back never reallocates during the pass.
        if (hit && collision.sendCollisionMessages && hits_.size() < hits_.capacity())
          hits_.push_back(hit);
      }
      p.position = to;
      const float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
      // Scaled from the start size, not the current one, so the change doesn't compound: 2 with an
      // end scale of 0.5 is 1.5 at half life.
      p.size = startSize * Mathf::Lerp(1.0f, endSizeScale, life);
      p.color.a = fadeOut ? startColor.a * (1.0f - life) : startColor.a;
    }
    // The last live particle fills the gap and `i` stays put, so the moved one is still simulated
    // this frame; the order of particles isn't kept.
    if (dies)
      particles_[static_cast<std::size_t>(i)] = particles_[static_cast<std::size_t>(--count_)];
    else
      ++i;
  }
}

void ParticleSystem::DeliverHits() {
  // After the pass, as a receiver may deactivate either object or emit more particles.
  for (std::size_t i = 0; i < hits_.size(); ++i) {
    // Null when the object is gone by now, for instance through an earlier receiver.
    GameObject* other = hits_[i].get();
    if (!other) continue;
    if (gameObject().activeInHierarchy()) Deliver(gameObject(), *other);
    // A system that hits its own object has been told above and isn't told twice.
    if (other != &gameObject() && other->activeInHierarchy()) Deliver(*other, gameObject());
  }
  hits_.clear();
}

}  // namespace dt
