/*
 * Keeps the playing time of one main clip and a fixed set of one-shots, as positions in seconds.
 * Play and PlayOneShot fill a Voice and enter the source with AudioSystem through Track. The
 * system then calls Advance to move the positions and AppendVoices to list what sounds for the
 * mixer. Whether a sound has finished is decided from these positions and not by the mixer, so
 * isPlaying works the same on a silent device.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace dt {

namespace {
std::uint64_t NextVoiceId() {
  // The mixer ties its cursor to the id, so a new one makes a replayed clip start over instead of
  // carrying on.
  static std::uint64_t id = 0;
  return ++id;
}

// Summed frame times fall short by rounding (30 frames of 1/60 s): a voice this close to
// its end has finished.
constexpr float kEndSlack = 1e-5f;

// Moves a voice on; false when it has finished.
bool Step(float& position, float length, float step, bool loop) {
  position += step;
  if (position + kEndSlack < length) return true;
  if (!loop) {
    position = 0;
    return false;
  }
  // The overshoot is carried into the next round: 1.9 plus 0.3 in a clip of 2 seconds gives 0.2.
  // The length test keeps fmod from dividing by zero.
  position = length > 0 ? std::fmod(position, length) : 0;
  return true;
}
}  // namespace

AudioSystem* AudioSource::system() {
  if (!system_) system_ = &gameObject().world().System<AudioSystem>();
  return system_;
}

bool AudioSource::CanPlay() {
  if (isActiveAndEnabled()) return true;
  if (!refusedLogged_) {
    refusedLogged_ = true;
    Log::Error("AudioSource on '" + gameObject().Path() +
               "' cannot play: it is disabled or its object is inactive");
  }
  return false;
}

void AudioSource::Track() {
  if (tracked_) return;
  tracked_ = true;
  system()->Track(*this);
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  paused_ = false;
  if (!clip) {
    // Without a clip only the main voice ends; one-shots go on.
    main_.active = false;
    return;
  }
  main_ = {clip, 0, 1, NextVoiceId(), true};
  Track();
}

void AudioSource::Stop() {
  main_.active = false;
  main_.position = 0;
  for (Voice& v : shots_) v.active = false;
  paused_ = false;
  // Disabling and destroying both come through here, and tracked_ makes the second call do nothing
  // to the system.
  if (tracked_) {
    tracked_ = false;
    system()->Untrack(*this);
  }
}

void AudioSource::Pause() {
  paused_ = true;
}
void AudioSource::UnPause() {
  paused_ = false;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!CanPlay()) return;
  if (!oneShot) {
    if (!nullShotLogged_) {
      nullShotLogged_ = true;
      Log::Error("AudioSource on '" + gameObject().Path() + "': PlayOneShot without a clip");
    }
    return;
  }
  // Takes the first free slot, else the voice furthest into its clip. One-shots of a source
  // advance by the same step and do not loop, so the furthest is also the oldest.
  Voice* slot = &shots_[0];
  for (Voice& v : shots_) {
    if (!v.active) {
      slot = &v;
      break;
    }
    if (v.position > slot->position) slot = &v;
  }
  *slot = {oneShot, 0, volumeScale, NextVoiceId(), true};
  Track();
}

void AudioSource::PlayOneShotDetached(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    PlayOneShot(oneShot, volumeScale);  // reports the missing clip once
    return;
  }
  // Checked on this source before the helper is made, so a refused call leaves no object behind.
  if (!CanPlay()) return;
  World& world = gameObject().world();
  GameObject& helper = world.CreateObject(gameObject().name() + " sound");
  helper.transform().SetPosition(transform().position());
  AudioSource& s = helper.AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.volume = volume;
  s.pitch = pitch;
  s.mute = mute;
  s.spatialBlend = spatialBlend;
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  s.ignoreListenerPause = ignoreListenerPause;
  s.PlayOneShot(oneShot, volumeScale);
  // Game time may run slower than the sound; a little late is harmless, early is not.
  const float speed = std::fabs(pitch);
  // A clip of 2 seconds at pitch 2 keeps the helper for 1.1 seconds. Near pitch 0 the division
  // would give an enormous delay, so the plain length is used.
  world.Destroy(&helper, speed > 0.01f ? oneShot->length() / speed + 0.1f : oneShot->length());
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (MainActive()) return true;
  for (const Voice& v : shots_)
    if (v.active) return true;
  return false;
}

float AudioSource::time() const {
  return MainActive() ? main_.position : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  // Clamp cannot be relied on to remove NaN, and a NaN position would never count as finished or
  // unfinished in a sensible way.
  if (!MainActive() || std::isnan(seconds)) return;
  main_.position = Mathf::Clamp(seconds, 0.0f, clip->length());
}

bool AudioSource::Advance(float dt) {
  // This is where a changed clip takes effect; MainActive already hides the old voice until then.
  // A main voice still active after this has the same clip as Play was given, so clip is not null
  // below.
  if (main_.active && main_.clip != clip) main_.active = false;
  bool any = main_.active;
  for (const Voice& v : shots_) any = any || v.active;
  if (!any) return false;
  // Answering true keeps a paused source tracked with its positions held, whereas false makes the
  // system drop it.
  if (paused_) return true;
  const float step = dt * std::fabs(pitch);
  if (main_.active) main_.active = Step(main_.position, clip->length(), step, loop);
  any = main_.active;
  for (Voice& v : shots_)
    if (v.active) {
      v.active = Step(v.position, v.clip->length(), step, false);
      any = any || v.active;
    }
  return any;
}

void AudioSource::AppendVoices(std::vector<VoiceParams>& out, float gain, float pan,
                               bool held) const {
  // A muted voice is still listed, at zero gain, so its cursor in the mixer runs on and unmuting
  // joins the sound in progress.
  const float g = mute ? 0.0f : gain * Mathf::Clamp01(volume);
  // Paused voices are listed too, because Submit drops any id it is not given and the cursor with
  // it.
  const bool paused = paused_ || held;
  if (MainActive())
    out.push_back({main_.id, main_.clip, main_.position, g, pan, pitch, loop, paused});
  for (const Voice& v : shots_)
    if (v.active)
      out.push_back({v.id, v.clip, v.position, g * v.volumeScale, pan, pitch, false, paused});
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

AudioSource::~AudioSource() {
  // Uses the stored pointer, since system() would go through the game object. A system that is
  // destroyed first clears tracked_ on its sources, so it is not called here afterwards.
  if (tracked_ && system_) system_->Untrack(*this);
}

void AudioSource::Describe(Meta<AudioSource>& m) {
  m.field("clip", &AudioSource::clip);
  m.field("volume", &AudioSource::volume);
  m.field("music", &AudioSource::music);
  m.field("pitch", &AudioSource::pitch);
  m.field("loop", &AudioSource::loop);
  m.field("playOnAwake", &AudioSource::playOnAwake);
  m.field("mute", &AudioSource::mute);
  m.field("spatialBlend", &AudioSource::spatialBlend);
  m.field("minDistance", &AudioSource::minDistance);
  m.field("maxDistance", &AudioSource::maxDistance);
  m.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  m.method("Play", &AudioSource::Play);
  m.method("Stop", &AudioSource::Stop);
  m.method("Pause", &AudioSource::Pause);
  m.method("UnPause", &AudioSource::UnPause);
}

REGISTER_COMPONENT(AudioSource);

}  // namespace dt
