#include "platform/window/SoundSynth.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/audio/OggHeaderCheck.h"
#include "platform/core/Asset.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"

namespace dt {

namespace {
constexpr float kTwoPi = 6.2831853f;

// The word is searched for anywhere in a lowered name, so it must be lower case itself. Order
// decides between several hits: "empty_gun" is a Reload, because "empty" stands before "gun".
struct Keyword {
  const char* word;
  SynthKind kind;
};
// First match wins, so "level_failed" is a failure before anything else.
constexpr Keyword kKeywords[] = {
    {"fail", SynthKind::Failure},     {"lose", SynthKind::Failure},
    {"gameover", SynthKind::Failure}, {"complete", SynthKind::Success},
    {"success", SynthKind::Success},  {"win", SynthKind::Success},
    {"unlock", SynthKind::Success},   {"music", SynthKind::Music},
    {"theme", SynthKind::Music},      {"ambient", SynthKind::Music},
    {"explo", SynthKind::Explosion},  {"grenade", SynthKind::Explosion},
    {"blast", SynthKind::Explosion},  {"reload", SynthKind::Reload},
    {"empty", SynthKind::Reload},     {"gun", SynthKind::Gunshot},
    {"shot", SynthKind::Gunshot},     {"fire", SynthKind::Gunshot},
    {"pistol", SynthKind::Gunshot},   {"rifle", SynthKind::Gunshot},
    {"step", SynthKind::Footstep},    {"foot", SynthKind::Footstep},
    {"walk", SynthKind::Footstep},    {"hurt", SynthKind::Hurt},
    {"pain", SynthKind::Hurt},        {"death", SynthKind::Hurt},
    {"die", SynthKind::Hurt},         {"damage", SynthKind::Hurt},
    {"engine", SynthKind::Engine},    {"car", SynthKind::Engine},
    {"bike", SynthKind::Engine},      {"motor", SynthKind::Engine},
    {"coin", SynthKind::Coins},       {"cash", SynthKind::Coins},
    {"money", SynthKind::Coins},      {"buy", SynthKind::Coins},
    {"click", SynthKind::Click},      {"button", SynthKind::Click},
};
// KindFor casts the index straight to SynthKind, so these names must stay in the order of the
// enum.
constexpr const char* kKindNames[] = {"gunshot", "footstep",  "hurt",   "engine",
                                      "click",   "coins",     "music",  "success",
                                      "failure", "explosion", "reload", "beep"};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A small deterministic noise source.
class Noise {
 public:
  // A zero state would stay zero through every shift and xor, giving a constant instead of noise,
  // so it is replaced.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto -1 to 1; a state of 2147483648 gives 0.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// A note with a soft attack and release, so notes join without clicks.
float Note(float t, float start, float length, float freq, float harmonics) {
  const float u = t - start;
  // Silent outside its own time span, so callers can add up several notes without checking which
  // one is sounding.
  if (u < 0 || u >= length) return 0;
  // Rises over 10 ms, falls over the last 50 ms and decays in between, to about 8% of full level
  // by the end of a note of 50 ms or longer. The floor of 0.05 keeps the decay of very short notes
  // from getting steeper and avoids a division by zero.
  const float env = std::min(1.0f, u / 0.01f) * std::min(1.0f, (length - u) / 0.05f) *
                    std::exp(-u * 2.5f / std::max(length, 0.05f));
  const float p = kTwoPi * freq * u;
  return env *
         (std::sin(p) + harmonics * 0.5f * std::sin(2 * p) + harmonics * 0.25f * std::sin(3 * p));
}

// Note 69 is 440 Hz and 12 steps double the frequency, so 60 gives about 261.6 Hz and 81 gives 880
// Hz.
float Midi(int note) {
  return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m < 1e-6f) return;
  const float k = peak / m;
  for (float& v : s) v *= k;
}
}  // namespace

// An exact kind name in synthKey wins; an empty or unknown key falls through to the clip's name.
// Cutting the folders matters: "car/button_press" is a Click, while the whole path would match
// "car" first and become an Engine.
SynthKind SoundSynth::KindFor(std::string_view clipName, std::string_view synthKey) {
  const std::string key = Lower(synthKey);
  for (std::size_t i = 0; i < std::size(kKindNames); ++i)
    if (key == kKindNames[i]) return static_cast<SynthKind>(i);
  std::string name = Lower(clipName);
  // Only the last part of "sounds/gunshot" says what it is.
  if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  for (const Keyword& k : kKeywords)
    if (name.find(k.word) != std::string::npos) return k.kind;
  return SynthKind::Beep;
}

// Renders one mono clip sample by sample, then scales it to the peak its kind sets. The sample
// rate must be positive, as it is divided by.
Pcm SoundSynth::Generate(SynthKind kind, float seconds, std::uint32_t seed, int sampleRate) {
  Pcm pcm;
  pcm.sampleRate = sampleRate;
  pcm.channels = 1;
  // NaN and infinity pass through std::clamp or the cast to an integer badly, so they become zero
  // length first. At least one sample is always made, so the buffer is never empty.
  const float len = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 120.0f) : 0.0f;
  const std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(len * sampleRate));
  pcm.samples.assign(n, 0.0f);
  const float dt = 1.0f / static_cast<float>(sampleRate);
  // Taken from the whole number of samples rather than the requested seconds, so sounds that loop
  // fit the buffer they really fill.
  const float total = static_cast<float>(n) * dt;
  Noise noise(seed);
  float lp = 0;  // one-pole low-pass state
  float peak = 0.8f;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) * dt;
    float v = 0;
    switch (kind) {
      case SynthKind::Gunshot: {
        const float cut = 0.05f + 0.6f * std::exp(-t * 30);  // darkens as it dies
        // Moves lp a fraction of the way to each new noise value; the fraction falls from 0.65
        // towards 0.05, which lets ever fewer high frequencies through.
        lp += (noise.Next() - lp) * cut;
        v = lp * std::exp(-t * 16) + 0.8f * std::sin(kTwoPi * 70 * t) * std::exp(-t * 22);
        break;
      }
      case SynthKind::Footstep:
        // A small fixed fraction keeps the noise dull throughout, and the steep decay leaves about
        // 1% of it after a tenth of a second.
        lp += (noise.Next() - lp) * 0.08f;
        v = lp * std::exp(-t * 45) + 0.5f * std::sin(kTwoPi * 110 * t) * std::exp(-t * 60);
        peak = 0.5f;
        break;
      case SynthKind::Hurt: {
        // Slides from 420 Hz down to 180 Hz over the clip, with a 9 Hz wobble of 12 Hz either way.
        const float f = 420 - 240 * (t / std::max(total, 1e-3f)) + 12 * std::sin(kTwoPi * 9 * t);
        // Here lp is the phase in cycles, not a filter. Adding up the changing frequency keeps the
        // wave continuous; multiplying f by t would bend the pitch wrongly.
        lp += f * dt;
        v = (std::sin(kTwoPi * lp) + 0.3f * std::sin(2 * kTwoPi * lp)) * std::min(1.0f, t / 0.01f) *
            std::exp(-t * 4 / std::max(total, 0.05f));
        peak = 0.6f;
        break;
      }
      case SynthKind::Engine: {
        // Whole cycles of every partial over the clip, so the loop joins without a click.
        const float base = std::max(1.0f, std::round(48 * total)) / total;
        // For a clip of 1.01 s, 48 * 1.01 rounds to 48 cycles and 6 * 1.01 to 6, giving about 47.5
        // Hz and 5.9 Hz. At least one cycle is kept for very short clips.
        const float wobble = std::max(1.0f, std::round(6 * total)) / total;
        const float p = kTwoPi * base * t;
        // The partials are whole multiples of the base, so they close their cycles at the loop
        // point too. The wobble moves the level between 0.5 and 1.
        v = (std::sin(p) + 0.6f * std::sin(2 * p) + 0.35f * std::sin(3 * p) +
             0.2f * std::sin(5 * p)) *
            (0.75f + 0.25f * std::cos(kTwoPi * wobble * t));
        peak = 0.45f;
        break;
      }
      case SynthKind::Click:
        v = std::sin(kTwoPi * 1500 * t) * std::exp(-t * 250) +
            0.3f * noise.Next() * std::exp(-t * 600);
        peak = 0.5f;
        break;
      case SynthKind::Coins: {
        // The second note starts after 80 ms, or sooner in clips under about 0.27 s: a 0.2 s clip
        // splits at 0.06 s. The first one runs 20 ms past the split, so the two overlap.
        const float split = std::min(0.08f, total * 0.3f);
        v = Note(t, 0, split + 0.02f, 1976, 0.2f) + Note(t, split, total - split, 2637, 0.2f);
        peak = 0.5f;
        break;
      }
      case SynthKind::Music: {
        // Four bars of a I-vi-IV-V progression, arpeggiated over a bass; every note ends
        // inside its slot, so the loop joins cleanly.
        static constexpr std::array<std::array<int, 3>, 4> kChords{
            {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
        const float bar = total / 4;
        // Rounding near the end of the clip could give bar 4, one past the last chord, hence the
        // limit; step is limited to 7 for the same reason.
        const int b = std::min(3, static_cast<int>(t / bar));
        const float beat = bar / 8;
        const int step = std::min(7, static_cast<int>((t - static_cast<float>(b) * bar) / beat));
        const auto& chord = kChords[static_cast<std::size_t>(b)];
        const float bs = static_cast<float>(b) * bar;
        // With total = 8 a bar lasts 2 s and a beat 0.25 s. At t = 2.6 that is bar 1, step 2: the
        // bass plays note 57 - 24 = 33 (55 Hz) and the arpeggio chord[2] + 12 = 76. The steps run
        // through the three chord notes as 0, 1, 2, 0, 1, 2, 0, 1.
        v = 0.6f * Note(t, bs, bar, Midi(chord[0] - 24), 0.6f) +
            0.35f * Note(t, bs + static_cast<float>(step) * beat, beat,
                         Midi(chord[static_cast<std::size_t>(step % 3)] + 12), 0.3f);
        peak = 0.35f;
        break;
      }
      case SynthKind::Success:
      case SynthKind::Failure: {
        static constexpr int kUp[] = {60, 64, 67, 72};
        static constexpr int kDown[] = {67, 63, 60, 55};
        const int* notes = kind == SynthKind::Success ? kUp : kDown;
        // Four notes share five slots because the last one is held for two. In a 1 s clip they
        // start at 0, 0.2, 0.4 and 0.6 s.
        const float slot = total / 5;
        for (int k = 0; k < 4; ++k)
          v +=
              Note(t, slot * static_cast<float>(k), k == 3 ? slot * 2 : slot, Midi(notes[k]), 0.4f);
        peak = 0.5f;
        break;
      }
      case SynthKind::Explosion:
        // Opens at a fraction of 0.22 and closes towards 0.02, so the blast turns into a rumble;
        // the 5 ms ramp below softens its first edge.
        lp += (noise.Next() - lp) * (0.02f + 0.2f * std::exp(-t * 8));
        v = lp * std::exp(-t * 3.5f) * std::min(1.0f, t / 0.005f) +
            0.6f * std::sin(kTwoPi * 38 * t) * std::exp(-t * 5);
        peak = 0.9f;
        break;
      case SynthKind::Reload: {
        // Two clicks, at 5% and 55% of the clip. Each is silent before its own start, where the
        // growing exponential would otherwise be enormous.
        for (float at : {0.05f, 0.55f}) {
          const float u = t - at * total;
          if (u >= 0) v += (std::sin(kTwoPi * 2200 * u) * 0.5f + noise.Next()) * std::exp(-u * 120);
        }
        peak = 0.5f;
        break;
      }
      case SynthKind::Beep:
        v = Note(t, 0, total, 660, 0.1f);
        peak = 0.4f;
        break;
    }
    pcm.samples[i] = v;
  }
  // The kinds sum their parts without regard to level, so only this step brings the samples into
  // range.
  Normalize(pcm.samples, peak);
  return pcm;
}

namespace {
// Far above the game's longest recording (music is a few MiB); fits an int for the decoders.
constexpr std::size_t kMaxRecordingBytes = 64 * 1024 * 1024;

// A WAV file as float samples at its own rate, mono or stereo; nullptr when unreadable.
std::shared_ptr<Pcm> LoadWav(const std::string& path, std::string* error) {
  std::vector<std::uint8_t> file;
  if (!BoundedFile::ReadBytes(path, kMaxRecordingBytes, "recording", &file, error)) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  // SDL reads straight from the file's bytes without copying them, so the vector has to outlive
  // this call. The 1 makes SDL close the stream even on failure.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &spec,
                      &data, &bytes)) {
    *error = std::string("cannot read ") + path + ": " + SDL_GetError();
    return nullptr;
  }
  const int channels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  // The same rate goes in and out, so only the sample format and the channel count change; the
  // recording keeps its own rate.
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                        static_cast<Uint8>(channels), spec.freq) < 0) {
    *error = std::string("cannot convert ") + path + ": " + SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  // The conversion works in place and may grow the data, so the buffer is sized for its largest
  // stage. 1000 frames of 16-bit mono take 2000 bytes before and 4000 as floats.
  std::vector<Uint8> buf(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult));
  std::copy(data, data + bytes, buf.begin());
  // SDL's copy is freed here, before the conversion can fail and return early.
  SDL_FreeWAV(data);
  cvt.buf = buf.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    *error = std::string("cannot convert ") + path + ": " + SDL_GetError();
    return nullptr;
  }
  // len_cvt is filled in only by a conversion; data that was already in the wanted form keeps its
  // original size.
  const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
  auto pcm = std::make_shared<Pcm>();
  pcm->sampleRate = spec.freq;
  pcm->channels = channels;
  pcm->samples.resize(outBytes / sizeof(float));
  std::copy_n(reinterpret_cast<const float*>(buf.data()), pcm->samples.size(),
              pcm->samples.begin());
  return pcm;
}
// The decoder's memory for one recording: the game's files need about 220 KB.
constexpr std::size_t kVorbisArena = 1 << 20;
// Music tracks are a few minutes; anything far longer is a damaged length.
constexpr std::size_t kMaxRecordingSeconds = 20 * 60;

// A Vorbis file as float samples at its own rate, mono or stereo; nullptr when unreadable.
// The headers are checked first: the decoder allocates whatever lengths they claim.
std::shared_ptr<Pcm> LoadOgg(const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!BoundedFile::ReadBytes(path, kMaxRecordingBytes, "recording", &bytes, error)) return nullptr;
  OggHeaderCheck::Format format;
  if (const std::string why = OggHeaderCheck::Check(bytes.data(), bytes.size(), &format);
      !why.empty()) {
    *error = "cannot read " + path + " (damaged Ogg Vorbis header: " + why + ")";
    return nullptr;
  }
  // The decoder takes all its memory from this arena: a damaged setup header then fails
  // here instead of asking the heap for gigabytes or leaving what it took behind.
  std::vector<char> arena(kVorbisArena);
  // The decoder lives inside the arena, so the arena must stay until the last call that uses v.
  stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
  int failure = 0;
  stb_vorbis* v =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &failure, &alloc);
  if (!v) {
    *error = "cannot read " + path +
             (failure == VORBIS_outofmem ? " (needs more decoder memory than a recording may)"
                                         : " (not an Ogg Vorbis file, or damaged)");
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  // The header check and the decoder must agree on the format, since the limits below are worked
  // out from these values.
  if (static_cast<unsigned>(info.channels) != format.channels || info.sample_rate != format.rate) {
    stb_vorbis_close(v);
    *error = "cannot read " + path + " (the decoder found " + std::to_string(info.channels) +
             " channels at " + std::to_string(info.sample_rate) + " Hz, the header says " +
             std::to_string(format.channels) + " at " + std::to_string(format.rate) + " Hz)";
    return nullptr;
  }
  auto pcm = std::make_shared<Pcm>();
  pcm->sampleRate = static_cast<int>(info.sample_rate);
  pcm->channels = info.channels >= 2 ? 2 : 1;
  // Counted in frames, not samples: at 44100 Hz the limit is 52,920,000 frames for mono and stereo
  // alike.
  const std::size_t most = static_cast<std::size_t>(info.sample_rate) * kMaxRecordingSeconds;
  // A Vorbis block holds at most 8192 samples and a decoded frame at most half of that, so 4096
  // per channel always suffices.
  std::vector<short> block(4096 * static_cast<std::size_t>(pcm->channels));
  std::size_t frames = 0;
  for (;;) {
    // The size passed in counts shorts over all channels, while the result counts frames per
    // channel, hence the multiplication in the copy loop.
    const int got = stb_vorbis_get_frame_short_interleaved(v, pcm->channels, block.data(),
                                                           static_cast<int>(block.size()));
    if (got <= 0) break;
    frames += static_cast<std::size_t>(got);
    // Checked before the samples are added, so an overlong stream stops growing the buffer at the
    // limit.
    if (frames > most) break;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got * pcm->channels); ++i)
      pcm->samples.push_back(static_cast<float>(block[i]) / 32768.0f);
  }
  stb_vorbis_close(v);
  if (frames > most) {
    *error = "cannot read " + path + " (longer than " + std::to_string(kMaxRecordingSeconds / 60) +
             " minutes)";
    return nullptr;
  }
  if (frames == 0 || info.sample_rate == 0) {
    *error = "cannot read " + path + " (not an Ogg Vorbis file, or damaged)";
    return nullptr;
  }
  return pcm;
}

// The recording of clip "sounds/weapons/pistol_shot" is data/sounds/weapons/pistol_shot.ogg
// (or .wav), of "music/menu" data/music/menu.ogg: the names say where, so the generated
// manifest entries need no file key.
std::string RecordingFor(const std::string& dataRoot, const std::string& clipName) {
  // An .ogg is preferred when both exist. The result is relative to the data root, like the
  // manifest's own "file" text, and empty when there is no recording.
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string path = dataRoot + "/" + clipName + ext;
    if (BoundedFile::Present(path)) return clipName + ext;
  }
  return {};
}

std::shared_ptr<Pcm> LoadRecording(const std::string& path, std::string* error) {
  // Only a lower-case ".ogg" ending selects the Vorbis decoder; every other name is read as WAV.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0) return LoadOgg(path, error);
  return LoadWav(path, error);
}
}  // namespace

// Returns how many clips got samples, made-up ones included. The error is set only when the
// manifest itself cannot be used; trouble with a single clip is logged and the walk goes on.
int LoadGameSounds(AudioMixer& mixer, const std::string& dataRoot, std::string* error) {
  const std::string manifestPath = dataRoot + "/assets/manifest.json";
  std::string text;
  if (!BoundedFile::Read(manifestPath, AssetRegistry::kMaxManifestBytes, "asset manifest", &text,
                         error))
    return 0;
  nlohmann::json doc;
  if (const std::string bad = BoundedFile::ParseJson(text, &doc); !bad.empty()) {
    *error = manifestPath + ": " + bad;
    return 0;
  }
  if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_object()) {
    *error = manifestPath + " is not an asset manifest";
    return 0;
  }
  int loaded = 0;
  std::uint32_t seed = 1;
  std::vector<std::string> synthesised;
  for (const auto& [name, meta] : doc["assets"].items()) {
    // A "type" that is not text is no clip of ours (the registry has said so), not a crash.
    if (!meta.is_object() || !meta.contains("type") || meta["type"] != AudioClip::kType) continue;
    const AudioClip* clip = AssetRegistry::Get().Find<AudioClip>(name);
    if (!clip) continue;
    // Advances for recorded clips as well, so adding or removing a recording does not change how
    // the other made-up sounds come out.
    ++seed;
    // A file named in the manifest goes before the one derived from the clip's name.
    const std::string file =
        clip->Text("file").empty() ? RecordingFor(dataRoot, name) : clip->Text("file");
    if (!file.empty()) {
      std::string why;
      // Any ".." is refused, even inside a plain name such as "a..b.ogg".
      if (file.front() == '/' || file.find("..") != std::string::npos)
        why = "file '" + file + "' is outside data/";
      else if (auto pcm = LoadRecording(dataRoot + "/" + file, &why)) {
        mixer.SetPcm(clip, std::move(pcm));
        ++loaded;
        continue;
      }
      // A failed recording carries on to the synthesis below. It is not added to the list, which
      // names only clips that have no file at all.
      Log::Error("sound '" + name + "': " + why + "; a made-up sound plays instead");
    } else
      synthesised.push_back(name);
    const SynthKind kind = SoundSynth::KindFor(name, clip->Text("synth"));
    // A missing or zero length, or NaN, becomes one second, as the comparison is false for each.
    const float length = clip->length() > 0 ? clip->length() : 1.0f;
    mixer.SetPcm(clip, std::make_shared<Pcm>(SoundSynth::Generate(kind, length, seed)));
    ++loaded;
  }
  if (!synthesised.empty()) {
    std::string names;
    for (const std::string& n : synthesised) names += (names.empty() ? "" : ", ") + n;
    Log::Info("no recording for " + std::to_string(synthesised.size()) +
              " sounds, made up instead: " + names);
  }
  return loaded;
}

}  // namespace dt
