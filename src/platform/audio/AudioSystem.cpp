/*
 * Advances the tracked sources once per frame and turns them into the voice list the mixer plays.
 * PollInput first moves playback on and drops finished sources, then publishes what remains, and
 * skips publishing for a device nobody hears. The source and listener lists hold plain pointers
 * this class does not own, so an object has to be taken out before it dies.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dt {

AudioSystem::AudioSystem(World& world)
    : world_(world), device_(std::make_unique<SilentAudioDevice>()) {
  playing_.reserve(64);
  voices_.reserve(64);
}

// Closing comes first so that the device stops pulling while mixer_ still exists.
AudioSystem::~AudioSystem() {
  device_->Close();
  for (AudioSource* s : playing_) s->Untracked();
}

bool AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device, std::string* error) {
  // The old device closes before the new one opens, so the two never pull from mixer_ together.
  device_->Close();
  std::string why;
  if (device && device->Open(mixer_, &why)) {
    device_ = std::move(device);
    return true;
  }
  Log::Error("audio: " + std::string(device ? device->name() : "no device") +
             " could not be opened (" + why + "); sound is off");
  if (error) *error = why;
  device_ = std::make_unique<SilentAudioDevice>();
  return false;
}

void AudioSystem::Track(AudioSource& s) {
  if (std::find(playing_.begin(), playing_.end(), &s) == playing_.end()) playing_.push_back(&s);
}

void AudioSystem::Untrack(AudioSource& s) {
  std::erase(playing_, &s);
}

void AudioSystem::AddListener(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end())
    listeners_.push_back(&l);
}

void AudioSystem::RemoveListener(AudioListener& l) {
  std::erase(listeners_, &l);
}

void AudioSystem::PollInput() {
  const float dt = world_.time().unscaledDeltaTime;
  std::erase_if(playing_, [this, dt](AudioSource* s) {
    const float step = pause && !s->ignoreListenerPause ? 0.0f : dt;
    if (s->Advance(step)) return false;
    s->Untracked();
    return true;
  });
  if (device_->audible()) Publish();
}

void AudioSystem::Publish() {
  voices_.clear();
  const AudioListener* l = listener();
  const Vector3 ears = l ? l->transform().position() : Vector3{};
  const Vector3 right = l ? l->transform().right() : Vector3::right();
  const float master = Mathf::Clamp01(volume);
  const float music = master * Mathf::Clamp01(musicVolume);
  const float effects = master * Mathf::Clamp01(effectsVolume);
  for (const AudioSource* s : playing_) {
    float gain = s->music ? music : effects, pan = 0;
    const float blend = Mathf::Clamp01(s->spatialBlend);
    if (blend > 0) {
      Vector3 d = s->transform().position() - ears;
      float dist = d.magnitude();
      float lo = std::max(s->minDistance, 1e-3f);
      // With minDistance 1, a source 4 units away gets 0.25, and a blend of 0.5 then scales the
      // gain by 0.625. The floor on lo keeps the divisor above zero; the inner max keeps the
      // clamp's bounds in order when maxDistance is smaller.
      float att = lo / Mathf::Clamp(dist, lo, std::max(lo, s->maxDistance));
      gain *= Mathf::LerpUnclamped(1.0f, att, blend);
      if (dist > 1e-4f) pan = Vector3::Dot(d / dist, right) * blend;
    }
    s->AppendVoices(voices_, gain, pan, pause && !s->ignoreListenerPause);
  }
  mixer_.Submit(voices_);
}

}  // namespace dt
