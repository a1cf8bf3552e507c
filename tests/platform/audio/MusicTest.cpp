// Music: looping tracks heard at their own volume, held with the game's pause, and the
// tracks the menu and the levels carry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Asset.h"
#include "platform/ui/UI.h"
#include "support/CaptureDevice.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

// Builds on the game fixture because the second test loads the real menu and level scenes.
class MusicTest : public GameFixture {
 protected:
  // Makes a source whose clip is a constant 0.5 at 100 samples a second, so a 0.5 s tone has 50
  // samples. With a constant level, a pulled sample shows the volume applied and not the play
  // position. Music sources also loop; effects play once.
  AudioSource& Tone(const char* name, bool music, float length) {
    const auto* clip = static_cast<const AudioClip*>(AssetRegistry::Get().Add(
        std::string("test-music/") + name, AudioClip::kType, {{"length", length}}));
    auto pcm = std::make_shared<Pcm>();
    pcm->sampleRate = 100;
    pcm->samples.assign(static_cast<std::size_t>(length * 100), 0.5f);
    world.System<AudioSystem>().mixer().SetPcm(clip, pcm);
    AudioSource& s = Spawn(name).AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clip;
    s.music = music;
    s.loop = music;
    return s;
  }
};

TEST_F(MusicTest, MusicAndEffectsHaveVolumesOfTheirOwn) {
  auto owned = std::make_unique<CaptureDevice>();
  CaptureDevice& dev = *owned;
  ASSERT_TRUE(world.System<AudioSystem>().SetDevice(std::move(owned)));
  AudioSource& track = Tone("track", true, 0.5f);
  AudioSource& shot = Tone("shot", false, 5);
  world.System<AudioSystem>().musicVolume = 0.5f;
  world.System<AudioSystem>().effectsVolume = 0.2f;
  // The source volume is left alone, so the expected output is the sample level times the volume
  // of its kind: 0.5 * 0.5 = 0.25 for the track and 0.5 * 0.2 = 0.1 for the shot.
  const struct {
    AudioSource* playing;
    float want;
  } cases[] = {{&track, 0.5f * 0.5f}, {&shot, 0.5f * 0.2f}};
  for (const auto& c : cases) {
    // Both are stopped first, or the pulled sample would be the sum of the two.
    track.Stop();
    shot.Stop();
    c.playing->Play();
    Step();
    EXPECT_FLOAT_EQ(dev.Pull(1, 100)[0], c.want) << c.playing->gameObject().name();
  }
  // The track loops past its end and holds where it is while the game is paused.
  shot.Stop();
  track.Play();
  // 1.2 s is two passes of the 0.5 s track and 0.2 s of a third. The tolerance is a little over
  // one frame.
  StepSeconds(1.2);
  EXPECT_TRUE(track.isPlaying());
  EXPECT_NEAR(track.time(), 0.2f, 0.02f);
  world.System<AudioSystem>().pause = true;
  StepSeconds(1);
  EXPECT_NEAR(track.time(), 0.2f, 0.02f);
  EXPECT_FLOAT_EQ(dev.Pull(1, 100)[0], 0);
}

TEST_F(MusicTest, TheMenuAndTheLevelsPlayTheirTracksAndTheLevelsPauseThem) {
  const struct {
    SceneId scene;
    const char* object;
    const char* clip;
  } cases[] = {{SceneId::MainMenu, "menuMusic", "music/menu"},
               {SceneId::Gameplay, "levelMusic", "music/level"}};
  // The order matters: the level is loaded last, and the checks after the loop go on in that
  // scene.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    // Set before loading, as the level scene is built for the current level; the briefing button
    // clicked below belongs to level 5.
    GameManager::Of(world).CurrentLevel = 5;
    Load(c.scene);
    Step();
    GameObject* go = Any(c.object);
    ASSERT_NE(go, nullptr);
    const AudioSource* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name(), c.clip);
    EXPECT_TRUE(s->music);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->isPlaying());
  }
  // In the level: the briefing holds the music, play moves it on, the pause holds it.
  const AudioSource& s = *Any("levelMusic")->GetComponent<AudioSource>();
  float t = s.time();
  StepSeconds(1);
  EXPECT_NEAR(s.time(), t, 0.02f) << "the briefing holds the music";
  // Closing the briefing releases the music. The 0.9 s bound leaves room for a few frames lost
  // around the click.
  ASSERT_TRUE(UI::Click(world, "briefing5Go"));
  StepSeconds(1);
  EXPECT_GT(s.time(), t + 0.9f);
  ASSERT_TRUE(UI::Click(world, "pauseButton"));
  // The pause gets one frame to take hold before the time is read, so the comparison starts from a
  // held position.
  Step();
  t = s.time();
  StepSeconds(1);
  EXPECT_NEAR(s.time(), t, 0.02f);
  ASSERT_TRUE(UI::Click(world, "resumeButton"));
  StepSeconds(1);
  EXPECT_GT(s.time(), t + 0.9f);
}

}  // namespace
}  // namespace dt::test
