/*
 * Checks when sounds start, hold and finish, and what reaches the output device. Most tests play a
 * clip through an AudioSource, step the world and watch isPlaying() and time(); at 60 frames a
 * second a 0.5 s clip lasts 30 frames. The AudioSystem holds the shared pause and the mixer, and
 * the world creates it when it is first needed. Clips carry just a length, which is enough for
 * timing; the device test gives one clip samples and pulls the mixed result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Asset.h"
#include "platform/ui/Button.h"
#include "support/CaptureDevice.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

const AudioClip* Clip(const std::string& name, float length) {
  return static_cast<const AudioClip*>(
      AssetRegistry::Get().Add("test-audio/" + name, AudioClip::kType, {{"length", length}}));
}

class AudioFixture : public SceneFixture {
 protected:
  // The source is enabled as soon as it is added, before it has a clip, so nothing sounds here.
  // playOnAwake matters when the object is activated later.
  AudioSource& Source(const char* name, const AudioClip* clip, bool playOnAwake = false) {
    AudioSource& s = Spawn(name).AddComponent<AudioSource>();
    s.playOnAwake = playOnAwake;
    s.clip = clip;
    return s;
  }
  // Frames stepped until the source falls silent (at most `limit`).
  int FramesUntilSilent(const AudioSource& s, int limit = 1000) {
    // A source that is already silent gives 0; one that keeps sounding, such as a loop, gives the
    // limit instead of hanging the test.
    int n = 0;
    while (s.isPlaying() && n < limit) {
      Step();
      ++n;
    }
    return n;
  }
};

TEST_F(AudioFixture, PlaysForTheClipLengthOverItsPitch) {
  const AudioClip* half = Clip("half", 0.5f);
  // Frames are 0.5 s / |pitch| * 60: pitch 2 gives 15 and pitch 0.5 gives 60. A negative pitch
  // lasts as long as its positive twin.
  const std::pair<float, int> cases[] = {{1, 30}, {2, 15}, {0.5f, 60}, {-1, 30}};
  for (auto [pitch, frames] : cases) {
    SCOPED_TRACE(pitch);
    AudioSource& s = Source("S", half);
    s.pitch = pitch;
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(FramesUntilSilent(s), frames);
    EXPECT_FLOAT_EQ(s.time(), 0);
  }
  // The time scale does not slow sound.
  world.time().timeScale = 0;
  AudioSource& s = Source("Paused game", half);
  s.Play();
  EXPECT_EQ(FramesUntilSilent(s), 30);
  // Sources that have finished must leave the count, including those from the loop above, which
  // still exist.
  EXPECT_EQ(world.System<AudioSystem>().playingCount(), 0u);
}

TEST_F(AudioFixture, LoopingKeepsPlayingAndWrapsTheTime) {
  AudioSource& s = Source("Loop", Clip("loop", 0.5f));
  s.loop = true;
  s.Play();
  // 45 frames are 0.75 s, one full pass of 0.5 s and 0.25 s into the next.
  Step(45);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.25f, 1e-4);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
}

// The shared pause differs from a source's own Pause(): a held source still reports isPlaying().
// The menu source ignores the pause, so its 30 frames run out during the 100, while the game
// source keeps its 20 remaining frames.
TEST_F(AudioFixture, GlobalPauseHoldsEverySourceWhereItIs) {
  const AudioClip* half = Clip("half", 0.5f);
  AudioSource& game = Source("Game", half);
  AudioSource& menu = Source("Menu", half);
  menu.ignoreListenerPause = true;
  game.Play();
  menu.Play();
  Step(10);
  world.System<AudioSystem>().pause = true;
  Step(100);
  EXPECT_TRUE(game.isPlaying());  // held, not finished
  EXPECT_NEAR(game.time(), 10.0f / 60, 1e-4);
  EXPECT_FALSE(menu.isPlaying());
  world.System<AudioSystem>().pause = false;
  EXPECT_EQ(FramesUntilSilent(game), 20);
}

// A source paused by itself reports that it is not playing but keeps its time: 10 of 30 frames are
// used, so 20 are left after UnPause.
TEST_F(AudioFixture, PauseAndUnPause) {
  AudioSource& s = Source("S", Clip("half", 0.5f));
  s.Play();
  Step(10);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  Step(50);
  EXPECT_NEAR(s.time(), 10.0f / 60, 1e-4);
  s.UnPause();
  EXPECT_EQ(FramesUntilSilent(s), 20);
}

TEST_F(AudioFixture, OneShotPlaysOverTheClipWithoutTakingItsPlace) {
  const AudioClip* music = Clip("music", 2);
  const AudioClip* click = Clip("click", 0.1f);
  AudioSource& s = Source("S", nullptr);
  // A one-shot needs no clip on the source and leaves that field alone, but it does count for
  // isPlaying(). 0.1 s is 6 frames.
  s.PlayOneShot(click, 0.5f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.clip, nullptr);
  EXPECT_EQ(FramesUntilSilent(s), 6);

  s.clip = music;
  s.Play();
  s.PlayOneShot(click);
  // Ten frames outlast the 6-frame click, so what still plays is the music.
  Step(10);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.clip, music);
  s.Stop();  // ends the one-shots too
  EXPECT_FALSE(s.isPlaying());

  // More one-shots than slots: the oldest gives way, the source keeps sounding.
  for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i) s.PlayOneShot(click);
  EXPECT_EQ(FramesUntilSilent(s), 6);

  // The missing clip is reported once, however often the call is repeated.
  s.PlayOneShot(nullptr);
  s.PlayOneShot(nullptr);
  EXPECT_EQ(log.Count("PlayOneShot without a clip"), 1);
}

TEST_F(AudioFixture, ADetachedOneShotOutlivesItsSourceAndThenGoes) {
  const AudioClip* cry = Clip("cry", 0.5f);
  AudioSource& s = Source("dying", nullptr);
  s.volume = 0.4f;
  s.spatialBlend = 1;
  s.gameObject().transform().SetPosition({3, 0, 4});
  s.PlayOneShotDetached(cry);
  // Destruction takes effect at the end of the frame, after which s is gone. The sound lives on in
  // a separate object named after the source, with its volume, blend and position, so the test
  // looks that up by name.
  world.Destroy(&s.gameObject());
  Step();
  EXPECT_EQ(world.Find("dying"), nullptr);
  GameObject* helper = world.Find("dying sound");
  ASSERT_NE(helper, nullptr);
  const AudioSource& h = *helper->GetComponent<AudioSource>();
  EXPECT_TRUE(h.isPlaying());
  EXPECT_FLOAT_EQ(h.volume, 0.4f);
  EXPECT_FLOAT_EQ(h.spatialBlend, 1);
  EXPECT_EQ(helper->transform().position(), Vector3(3, 0, 4));
  StepSeconds(0.7);
  EXPECT_EQ(world.Find("dying sound"), nullptr) << "the helper goes once the sound is over";
}

TEST_F(AudioFixture, AnotherClipStopsTheOnePlaying) {
  AudioSource& s = Source("Steps", Clip("walk", 1));
  s.loop = true;
  s.Play();
  Step(5);
  s.clip = Clip("run", 1);
  EXPECT_FALSE(s.isPlaying());  // silent: the caller starts the new loop
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(AudioFixture, ActivationPlaysAndDeactivationStops) {
  GameObject& sfx = Spawn("LevelCompleteSFX");
  sfx.SetActive(false);
  AudioSource& s = sfx.AddComponent<AudioSource>();
  s.clip = Clip("fanfare", 1);
  // playOnAwake keeps its default here, and that is what makes the later SetActive(true) start the
  // sound. These refused calls leave nothing pending.
  s.Play();  // inactive: refused, once
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(log.Count("cannot play"), 1);
  sfx.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  Step(10);
  sfx.SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  sfx.SetActive(true);
  EXPECT_FLOAT_EQ(s.time(), 0);  // starts over
  s.SetEnabled(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, ASourceWokenByAScriptedClickStartsTheAudioSystemSafely) {
  // The first source appears while the input system is being polled: the audio system is
  // created in the middle of the frame's system pass.
  GameObject& sfx = Spawn("Sfx");
  sfx.SetActive(false);
  AudioSource& s = sfx.AddComponent<AudioSource>();
  s.clip = Clip("half", 0.5f);
  Button& b = Spawn("Go").AddComponent<Button>();
  b.onClick.AddListener([&] { sfx.SetActive(true); });
  ScriptEvent click;
  click.action = ScriptEvent::Action::Click;
  click.path = "Go";
  world.System<InputSystem>().script().Queue(click);
  // FindSystem looks without creating, where System would create the audio system and spoil the
  // precondition.
  ASSERT_EQ(world.FindSystem<AudioSystem>(), nullptr);
  Step();
  ASSERT_NE(world.FindSystem<AudioSystem>(), nullptr);
  EXPECT_TRUE(s.isPlaying());
  // The frame that started the sound uses up none of it: all 30 frames are still to come.
  EXPECT_EQ(FramesUntilSilent(s), 30);
}

// Refuses to open and gives a reason. The error logged by the system is made of this device's name
// and that reason.
class FailingDevice final : public AudioDevice {
 public:
  bool Open(AudioMixer&, std::string* error) override {
    *error = "no sound card";
    return false;
  }
  void Close() override {}
  bool audible() const override { return true; }
  const char* name() const override { return "alsa"; }
};

TEST_F(AudioFixture, TheDevicePullsMixedSamplesOfSoundingVoices) {
  AudioSystem& audio = world.System<AudioSystem>();
  EXPECT_FALSE(audio.SetDevice(std::make_unique<FailingDevice>()));
  EXPECT_TRUE(log.ContainsError("audio: alsa could not be opened (no sound card)"));
  // After the failed switch the system is left with a working silent device, not with none.
  EXPECT_STREQ(audio.device().name(), "silent");

  // Ownership moves to the system, so the reference is taken first; it stays valid while this
  // device is the one installed.
  auto owned = std::make_unique<CaptureDevice>();
  CaptureDevice& dev = *owned;
  ASSERT_TRUE(audio.SetDevice(std::move(owned)));
  const AudioClip* tone = Clip("tone", 1);
  auto pcm = std::make_shared<Pcm>();
  // One second of a constant 0.5, so the expected output does not depend on the play position: 0.5
  // times the source volume 0.5 is 0.25.
  pcm->sampleRate = 100;
  pcm->samples.assign(100, 0.5f);
  audio.mixer().SetPcm(tone, pcm);

  AudioSource& s = Source("Tone", tone);
  s.volume = 0.5f;
  s.Play();
  Step();
  std::vector<float> out = dev.Pull(4, 100);
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f);
  world.System<AudioSystem>().pause = true;  // held voices are silent
  Step();
  for (float v : dev.Pull(4, 100)) EXPECT_FLOAT_EQ(v, 0);
  world.System<AudioSystem>().pause = false;
  s.Stop();
  // A frame is stepped between each change and the pull that checks it; here it also lets the
  // stopped voice leave the mixer.
  Step();
  EXPECT_EQ(audio.mixer().voiceCount(), 0);
  for (float v : dev.Pull(4, 100)) EXPECT_FLOAT_EQ(v, 0);
}

}  // namespace
}  // namespace dt::test
