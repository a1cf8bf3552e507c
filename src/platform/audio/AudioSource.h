#pragma once
// Plays clips on a scene object. Playback runs on real frame time (the time scale does not
// slow it; the audio system's pause halts it), so isPlaying stays true until the clip's length
// divided by |pitch| has passed, or for good while looping. Assigning another clip to
// `clip` stops the one playing. Disabling the source or deactivating its object stops it;
// enabling it with playOnAwake starts the clip again.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class AudioSystem;
struct VoiceParams;

class AudioSource final : public Behaviour {
 public:
  static constexpr int kMaxOneShots = 8;  // a further one-shot replaces the oldest

  const AudioClip* clip = nullptr;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed; 0 holds the sound where it is
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;   // 0: flat, 1: fully placed at the object
  float minDistance = 1;    // no falloff inside
  float maxDistance = 500;  // no further falloff beyond
  bool ignoreListenerPause = false;
  // Music rather than an effect: heard at the audio system's musicVolume.
  bool music = false;

  // Starts `clip` from the beginning (nothing without a clip). Only on an active, enabled
  // source; otherwise logs once and does nothing.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `oneShot` once over whatever plays, without changing `clip`.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
  // The same from a helper object at this source's place, with its settings, that goes
  // when the sound ends: the sound outlives this object (a death cry on an object about to
  // be destroyed).
  void PlayOneShotDetached(const AudioClip* oneShot, float volumeScale = 1);

  // The clip or a one-shot is sounding (not paused, not finished).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;
  static void Describe(Meta<AudioSource>& m);

  // --- for AudioSystem ---
  // Moves playback on by `dt` real seconds; false once nothing is left to play.
  bool Advance(float dt);
  // Appends the sounding voices, with `gain` and `pan` from the listener's point of view.
  void AppendVoices(std::vector<VoiceParams>& out, float gain, float pan, bool held) const;
  void Untracked() { tracked_ = false; }

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    float position = 0;
    float volumeScale = 1;
    std::uint64_t id = 0;
    bool active = false;
  };
  bool MainActive() const { return main_.active && main_.clip == clip; }
  bool CanPlay();
  void Track();
  AudioSystem* system();

  Voice main_;
  std::array<Voice, kMaxOneShots> shots_{};
  bool paused_ = false;
  bool tracked_ = false;
  bool refusedLogged_ = false;
  bool nullShotLogged_ = false;
  AudioSystem* system_ = nullptr;
};

}  // namespace dt
