/*
 * Opens an SDL output whose audio thread pulls samples from a borrowed mixer, which must outlive
 * the open device. Open tries the normal driver, then the dummy one, both through TryOpen, which
 * undoes its own subsystem init when the device cannot be opened. Close relies on that and on the
 * device id and audioInit flag to undo just what was done.
 */
#include "platform/window/SdlAudioDevice.h"

#include <SDL.h>
#include <unistd.h>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace dt {

struct SdlAudioDevice::Impl {
  SDL_AudioDeviceID device = 0;
  AudioMixer* mixer = nullptr;
  int sampleRate = 48000;
  bool audioInit = false;
  bool audible = false;
  std::string name = "sdl";

  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<Impl*>(user);
    // SDL counts in bytes: a stereo float frame takes 8, so a buffer of 8192 bytes holds 1024
    // frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    self->mixer->Mix(reinterpret_cast<float*>(stream), frames, self->sampleRate);
  }

  bool TryOpen(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = std::string("cannot start audio: ") + SDL_GetError();
      return false;
    }
    audioInit = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = &Impl::Callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts format and channel count itself, so
    // Callback can count on interleaved floats.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
      *error = std::string("cannot open an audio device: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioInit = false;
      return false;
    }
    // The device opens paused, so the callback does not run before the real rate is stored.
    sampleRate = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    name = std::string("sdl ") + (driver ? driver : "?");
    return true;
  }
};

SdlAudioDevice::SdlAudioDevice() : impl_(std::make_unique<Impl>()) {}
SdlAudioDevice::~SdlAudioDevice() {
  Close();
}

bool SdlAudioDevice::Open(AudioMixer& mixer, std::string* error) {
  Close();
  impl_->mixer = &mixer;
  std::string first;
  // Without a sound card the default driver only fails after noisy probing; go straight
  // to the dummy driver then, unless the user chose one.
  const bool noCard = access("/dev/snd", F_OK) != 0 && !SDL_getenv("SDL_AUDIODRIVER");
  if (!noCard && impl_->TryOpen(&first)) {
    impl_->audible = true;
  } else {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string second;
    if (!impl_->TryOpen(&second)) {
      *error = (first.empty() ? "" : first + "; ") + second;
      return false;
    }
    impl_->audible = false;
    Log::Say(noCard ? "no sound card: sound is muted"
                    : "no sound output (" + first + "): sound is muted");
  }
  // Starts the callback, once the mixer and the rate are both in place.
  SDL_PauseAudioDevice(impl_->device, 0);
  return true;
}

void SdlAudioDevice::Close() {
  // Closing stops the audio thread, so the mixer is no longer used after this line.
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  impl_->device = 0;
  if (impl_->audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  impl_->audioInit = false;
}

bool SdlAudioDevice::audible() const {
  return impl_->audible;
}
const char* SdlAudioDevice::name() const {
  return impl_->name.c_str();
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (impl_->device) SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}

}  // namespace dt
