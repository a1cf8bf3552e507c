/*
 * Checks the game's sound from synthesis to output device. The first tests call the synthesizer
 * directly, for its choice of recipe and for the samples it makes. The scene tests then load
 * sounds into the audio system's mixer, play a source and measure what a capturing device pulls
 * out. The last two drive a bare mixer with a hand-made clip and open the SDL device on a machine
 * without a sound card. In the scene tests the device must be set before anything is pulled, and a
 * Step runs between a change to a source and the pull that measures it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Asset.h"
#include "platform/window/SdlAudioDevice.h"
#include "platform/window/SoundSynth.h"
#include "support/CaptureDevice.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// Largest absolute sample over all channels; 0 for an empty buffer.
float Peak(const Pcm& p) {
  float m = 0;
  for (float v : p.samples) m = std::max(m, std::abs(v));
  return m;
}

TEST(SoundSynth, PicksTheRecipeFromTheKeyOrTheName) {
  // Each row holds the name, the key and the expected kind. An empty key leaves the choice to the
  // name, and a name that matches nothing ends as Beep.
  const std::tuple<const char*, const char*, SynthKind> cases[] = {
      {"sounds/gunshot", "", SynthKind::Gunshot},
      {"sounds/footstep_concrete", "", SynthKind::Footstep},
      {"sounds/level_failed", "", SynthKind::Failure},
      {"sounds/level_complete", "", SynthKind::Success},
      {"sounds/ui_click", "", SynthKind::Click},
      {"sounds/coins", "", SynthKind::Coins},
      {"sounds/car_engine", "", SynthKind::Engine},
      {"sounds/menu_music", "", SynthKind::Music},
      {"sounds/player_hurt", "", SynthKind::Hurt},
      {"sounds/whatever", "", SynthKind::Beep},
      {"sounds/whatever", "Explosion", SynthKind::Explosion},  // the key wins
      {"sounds/gunshot", "nonsense", SynthKind::Gunshot},      // an unknown key is ignored
  };
  for (const auto& [name, key, kind] : cases)
    EXPECT_EQ(SoundSynth::KindFor(name, key), kind) << name << " " << key;
}

TEST(SoundSynth, MakesAudibleBoundedRepeatableSamplesOfTheLength) {
  // Walks the enum by number, so Beep has to stay its last enumerator: a kind added after it would
  // go untested.
  for (int k = 0; k <= static_cast<int>(SynthKind::Beep); ++k) {
    const auto kind = static_cast<SynthKind>(k);
    SCOPED_TRACE(k);
    const Pcm a = SoundSynth::Generate(kind, 0.5f, 7);
    EXPECT_EQ(a.frames(), static_cast<std::size_t>(SoundSynth::kSampleRate / 2));
    EXPECT_GT(Peak(a), 0.1f);
    EXPECT_LE(Peak(a), 1.0f);
    for (float v : a.samples) ASSERT_TRUE(std::isfinite(v));
    // Exact comparison on purpose: the same kind, length and third argument must give identical
    // samples, with no random state carried over between calls.
    EXPECT_EQ(SoundSynth::Generate(kind, 0.5f, 7).samples, a.samples);
  }
  // Loops end where they start, so the seam does not click.
  for (SynthKind kind : {SynthKind::Engine, SynthKind::Music}) {
    const Pcm p = SoundSynth::Generate(kind, 2, 3);
    EXPECT_LT(std::abs(p.samples.back() - p.samples.front()), 0.05f);
  }
  // Bad lengths give a frame of silence, never a crash or a huge buffer.
  for (float len : {0.0f, -1.0f, NAN, INFINITY})
    EXPECT_EQ(SoundSynth::Generate(SynthKind::Beep, len, 1).frames(), 1u);
}

TEST_F(SceneFixture, TheGameSoundsPlayThroughTheMixer) {
  AudioSystem& audio = world.System<AudioSystem>();
  auto owned = std::make_unique<CaptureDevice>();
  // Taken before the move, because the audio system owns the device afterwards; the reference
  // stays good as long as that system keeps it.
  CaptureDevice& dev = *owned;
  ASSERT_TRUE(audio.SetDevice(std::move(owned)));
  std::string error;
  EXPECT_GT(LoadGameSounds(audio.mixer(), AssetRegistry::Get().root(), &error), 0);
  EXPECT_EQ(error, "");

  const AudioClip* coins = AssetRegistry::Get().Find<AudioClip>("sounds/coins");
  ASSERT_NE(coins, nullptr);
  AudioSource& s = Spawn("Coins").AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip = coins;
  s.Play();
  Step();
  const float loud = dev.PullPeak(2400, SoundSynth::kSampleRate);
  EXPECT_GT(loud, 0.05f);
  s.volume = 0.25f;
  // Back to the start, so that the quieter pull covers the same stretch of the clip as the loud
  // one and only the volume differs.
  s.SetTime(0);
  Step();
  EXPECT_LT(dev.PullPeak(2400, SoundSynth::kSampleRate), loud);
  world.System<AudioSystem>().pause = true;
  Step();
  EXPECT_FLOAT_EQ(dev.PullPeak(480, SoundSynth::kSampleRate), 0);
  world.System<AudioSystem>().pause = false;

  std::string missing;
  EXPECT_EQ(LoadGameSounds(audio.mixer(), "/nonexistent", &missing), 0);
  EXPECT_NE(missing.find("manifest.json: the asset manifest is missing"), std::string::npos)
      << missing;
}

TEST_F(SceneFixture, ADamagedRecordingFallsBackToAMadeUpSound) {
  AudioSystem& audio = world.System<AudioSystem>();
  auto owned = std::make_unique<CaptureDevice>();
  CaptureDevice& dev = *owned;
  ASSERT_TRUE(audio.SetDevice(std::move(owned)));
  ASSERT_NE(AssetRegistry::Get().Find<AudioClip>("sounds/coins"), nullptr);
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("dt-sound-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "assets");
  std::filesystem::create_directories(root / "sounds");
  std::ofstream(root / "assets/manifest.json")
      << R"({"assets": {"sounds/coins": {"type": "AudioClip", "length": 0.6}}})";
  std::ofstream(root / "sounds/coins.ogg") << "OggS but not really a Vorbis stream";
  std::string error;
  // The damaged file still counts as one loaded sound and reports no error, since a generated one
  // takes its place.
  EXPECT_EQ(LoadGameSounds(audio.mixer(), root.string(), &error), 1);
  EXPECT_EQ(error, "");
  // Removed before playback, so what sounds below must already be in memory.
  std::filesystem::remove_all(root);

  AudioSource& s = Spawn("Coins").AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.clip = AssetRegistry::Get().Find<AudioClip>("sounds/coins");
  s.Play();
  Step();
  EXPECT_GT(dev.PullPeak(2400, SoundSynth::kSampleRate), 0.05f) << "the made-up sound plays";
}

TEST(AudioMixer, PitchSpeedsPlaybackLoopsWrapAndBadValuesAreSilent) {
  // A clip of 100 frames of a constant level at the output's rate.
  AudioClip clip;
  auto pcm = std::make_shared<Pcm>();
  pcm->sampleRate = SoundSynth::kSampleRate;
  pcm->samples.assign(100, 0.5f);
  struct Case {
    float pitch, gain;
    bool loop;
    int soundingFrames;  // of 300 mixed
  };
  // Pitch sets how many clip frames each output frame uses up: at 2 the 100 frames last 50, at 0.5
  // they last 200. A pitch of -2 sounds for 50 as well, and a looped clip fills all 300.
  const Case cases[] = {{1, 1, false, 100}, {2, 1, false, 50},  {0.5f, 1, false, 200},
                        {1, 1, true, 300},  {NAN, 1, false, 0}, {INFINITY, 1, false, 0},
                        {1, NAN, false, 0}, {-2, 1, false, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.gain << " " << c.loop);
    AudioMixer mixer;
    mixer.SetPcm(&clip, pcm);
    VoiceParams v;
    v.id = 1;
    v.clip = &clip;
    v.pitch = c.pitch;
    v.gain = c.gain;
    v.loop = c.loop;
    mixer.Submit({v});
    std::vector<float> out(300 * AudioMixer::kChannels);
    mixer.Mix(out.data(), 300, SoundSynth::kSampleRate);
    int sounding = 0;
    for (int f = 0; f < 300; ++f) {
      // Samples are interleaved in pairs, so f * 2 is the first channel of frame f.
      ASSERT_TRUE(std::isfinite(out[f * 2]));
      // The threshold is half the clip's level of 0.5, which tells a sounding frame from silence.
      if (out[f * 2] > 0.25f) ++sounding;
    }
    // One frame of slack for rounding where the clip ends.
    EXPECT_NEAR(sounding, c.soundingFrames, 1);
  }
}

TEST(SdlAudioDevice, FallsBackToASilentOutputWithoutASoundCard) {
  // Only where no card is there to be found (CI); a desktop's card would really play.
  if (std::getenv("SDL_AUDIODRIVER") == nullptr && access("/dev/snd", F_OK) == 0)
    GTEST_SKIP() << "this machine has a sound card";
  LogCapture log;
  AudioMixer mixer;
  SdlAudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(mixer, &error)) << error;
  EXPECT_FALSE(device.audible());
  EXPECT_NE(std::string(device.name()).find("dummy"), std::string::npos);
  device.SetPaused(true);
  device.Close();
}

}  // namespace
}  // namespace dt::test
