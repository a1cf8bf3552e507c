/*
 * Resamples the submitted voices to the output rate and adds them up in stereo. Submit rebuilds
 * the voice list on the game thread and Mix walks it on the device's thread; both hold mutex_
 * throughout, so the list cannot change in the middle of a block.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace dt {

AudioMixer::AudioMixer() {
  playing_.reserve(64);
  next_.reserve(64);
}

void AudioMixer::SetPcm(const AudioClip* clip, std::shared_ptr<const Pcm> pcm) {
  std::lock_guard lock(mutex_);
  pcm_[clip] = std::move(pcm);
}

void AudioMixer::ClearPcm() {
  std::lock_guard lock(mutex_);
  pcm_.clear();
}

void AudioMixer::Submit(const std::vector<VoiceParams>& voices) {
  std::lock_guard lock(mutex_);
  next_.clear();
  for (const VoiceParams& v : voices) {
    auto it = std::find_if(playing_.begin(), playing_.end(),
                           [&](const Playing& p) { return p.params.id == v.id; });
    if (it != playing_.end()) {
      // The cursor, samples and done flag carry over, so a finished voice stays silent while it is
      // still listed, and its samples survive ClearPcm.
      Playing p = std::move(*it);
      p.params = v;
      next_.push_back(std::move(p));
      continue;
    }
    auto pcm = pcm_.find(v.clip);
    // A voice left out here is tried again on the next Submit, from the position it has by then.
    if (pcm == pcm_.end() || !pcm->second || pcm->second->frames() == 0) continue;
    next_.push_back({v, pcm->second, static_cast<double>(v.position) * pcm->second->sampleRate});
  }
  playing_.swap(next_);
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) {
  std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
  if (sampleRate <= 0) return;
  std::lock_guard lock(mutex_);
  for (Playing& p : playing_) {
    if (p.done || p.params.paused) continue;
    const Pcm& pcm = *p.pcm;
    const std::size_t n = pcm.frames();
    // Clip frames per output frame: 24000 Hz played at 48000 with pitch 1 steps by 0.5. A negative
    // pitch plays forwards.
    const double step = std::fabs(p.params.pitch) * pcm.sampleRate / sampleRate;
    // A pitch or gain that is not a number would put the cursor nowhere: such a voice is
    // silent rather than read out of bounds.
    if (!std::isfinite(step) || !std::isfinite(p.params.gain) || !std::isfinite(p.params.pan))
      continue;
    const float pan = std::clamp(p.params.pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left half the gain and right all of it.
    const float gl = p.params.gain * std::min(1.0f, 1.0f - pan);
    const float gr = p.params.gain * std::min(1.0f, 1.0f + pan);
    const int ch = pcm.channels == 2 ? 2 : 1;
    for (int f = 0; f < frames; ++f) {
      if (p.cursor >= static_cast<double>(n)) {
        if (!p.params.loop) {
          p.done = true;
          break;
        }
        // The remainder is kept so that a loop does not drift, even when one step is longer than
        // the clip.
        p.cursor = std::fmod(p.cursor, static_cast<double>(n));
      }
      const std::size_t i = static_cast<std::size_t>(p.cursor);
      // The last frame blends into the first when looping, else into itself, so no read passes the
      // end.
      const std::size_t j = i + 1 < n ? i + 1 : (p.params.loop ? 0 : i);
      const float t = static_cast<float>(p.cursor - static_cast<double>(i));
      float l = pcm.samples[i * ch] + (pcm.samples[j * ch] - pcm.samples[i * ch]) * t;
      float r = l;
      if (ch == 2)
        r = pcm.samples[i * 2 + 1] + (pcm.samples[j * 2 + 1] - pcm.samples[i * 2 + 1]) * t;
      out[f * 2] += l * gl;
      out[f * 2 + 1] += r * gr;
      p.cursor += step;
    }
  }
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioMixer::voiceCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(playing_.size());
}

}  // namespace dt
