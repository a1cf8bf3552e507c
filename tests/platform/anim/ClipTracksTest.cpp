// Keyframe tracks: the file format, and clips moving children through the animation
// components.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipTracks.h"
#include "platform/core/Transform.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// The angle a rotation turns through, in degrees, whatever its axis. w is the cosine of half the
// angle, so w = 0.7071 gives 90. The absolute value treats q and -q as the same rotation, and the
// cap at 1 keeps a rounding error from making acos return NaN.
float Degrees(const Quaternion& q) {
  return 2 * std::acos(std::min(1.0f, std::abs(q.w))) * Mathf::Rad2Deg;
}

TEST(ClipTracks, ReadsKeysAndSamplesBetweenThemHoldingTheEnds) {
  ClipTracks t;
  std::string error;
  ASSERT_TRUE(ClipTracks::Parse(
      R"({"tracks": [{"path": "Gun", "position": [[0, 0, 0, 0], [1, 0, 0, -2]],
                      "rotation": [[0.5, 10, 0, 0]]}]})",
      &t, &error))
      << error;
  ASSERT_EQ(t.tracks().size(), 1u);
  const ClipTracks::Track& gun = t.tracks()[0];
  EXPECT_EQ(gun.path, "Gun");
  // A quarter of the way from z = 0 at time 0 to z = -2 at time 1 is -0.5. Times outside the keys,
  // 5 and -1 below, give the nearest end key.
  EXPECT_FLOAT_EQ(ClipTracks::Sample(gun.position, 0.25f, {}).z, -0.5f);
  EXPECT_FLOAT_EQ(ClipTracks::Sample(gun.position, 5, {}).z, -2);
  EXPECT_FLOAT_EQ(ClipTracks::Sample(gun.position, -1, {}).z, 0);
  // The only rotation key sits at 0.5, so an earlier time already gets its value.
  EXPECT_FLOAT_EQ(ClipTracks::Sample(gun.rotation, 0, {}).x, 10);
  EXPECT_FLOAT_EQ(ClipTracks::Sample(gun.scale, 0, {1, 1, 1}).y, 1) << "no keys: the fallback";

  // Each text breaks one rule of the format and is paired with a piece of the message it must
  // produce.
  const std::pair<const char*, const char*> bad[] = {
      {"[]", "not a track file"},
      {R"({"tracks": [{"position": []}]})", "no path"},
      {R"({"tracks": [{"path": "a", "spin": []}]})", "unknown field 'spin'"},
      {R"({"tracks": [{"path": "a", "position": [[1, 0, 0, 0], [0, 0, 0, 0]]}]})", "time order"},
      {R"({"tracks": [{"path": "a", "scale": [[0, 1, 1]]}]})", "[time, x, y, z]"},
      {R"({"tracks": [{"path": "a", "scale": [[0, "1", 1, 1]]}]})", "other than numbers"},
  };
  for (const auto& [text, why] : bad) {
    // The same output objects are reused for each text, so the message checked has to be written
    // anew by each failed parse.
    EXPECT_FALSE(ClipTracks::Parse(text, &t, &error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
  }
}

// The pistol's fire clip kicks its model back and up, then lets it settle where it was;
// a pose set by other code meanwhile stays the base the kick rides on.
TEST_F(SceneFixture, AWeaponClipsTracksMoveTheGunModelAndReturnIt) {
  const auto* fire = AssetRegistry::Get().Find<AnimationClip>("anims/weapons/pistol_fire");
  ASSERT_NE(fire, nullptr);
  GameObject& weapon = Spawn("Pistol");
  GameObject& model = Spawn("weapon0Model", {}, &weapon.transform());
  // A resting pose other than zero shows that the clip's motion is added to the pose and does not
  // replace it.
  model.transform().SetLocalPosition({0, 0, 0.1f});
  Animation& anim = weapon.AddComponent<Animation>();
  anim.playAutomatically = false;
  anim.clips = {fire};
  Step();
  anim.Play("pistol_fire");
  // Early in the clip, while the kick is still clearly visible.
  StepSeconds(fire->length() * 0.15f);
  const Vector3 kicked = model.transform().localPosition();
  EXPECT_LT(kicked.z, 0.1f - 0.01f) << "back towards the shooter";
  EXPECT_GT(kicked.y, 0.0f);
  EXPECT_GT(Degrees(model.transform().localRotation()), 2.0f);

  model.transform().SetLocalPosition({0.05f, 0, 0.1f});  // moved by something else
  Step();
  // Only x is compared: the kick is still moving the other axes, while x must keep the value set
  // from outside.
  EXPECT_NEAR(model.transform().localPosition().x, 0.05f, 1e-5f);
  // Past the clip's end whatever was already played. The model must settle on the pose set during
  // the clip, not on the one it had when the clip began.
  StepSeconds(fire->length() + 0.1f);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_NEAR((model.transform().localPosition() - Vector3{0.05f, 0, 0.1f}).magnitude(), 0, 1e-4f);
  EXPECT_NEAR(Degrees(model.transform().localRotation()), 0, 0.01f);
}

// The rig's walk sways the object its Animator sits on, and standing still brings it home.
TEST_F(SceneFixture, TheRigsWalkSwaysTheWeaponRoot) {
  const auto* idle = AssetRegistry::Get().Find<AnimationClip>("anims/player/rig_idle");
  const auto* walk = AssetRegistry::Get().Find<AnimationClip>("anims/player/rig_walk");
  ASSERT_TRUE(idle && walk);
  GameObject& root = Spawn("WeaponRoot");
  // The object is inactive while the controller is filled, so the animator first becomes active
  // with its states and default state in place.
  root.SetActive(false);
  Animator& a = root.AddComponent<Animator>();
  a.controller.states = {{"idle", idle}, {"walk", walk}};
  a.controller.defaultState = "idle";
  root.SetActive(true);
  Step();
  a.Play("walk", 0);
  float most = 0;
  // 48 frames are 0.8 seconds. The largest offset over that stretch is kept, because a sway passes
  // through the centre and a single sample could miss it.
  for (int i = 0; i < 48; ++i) {
    Step();
    most = std::max(most, std::abs(root.transform().localPosition().x));
  }
  EXPECT_GT(most, 0.008f) << "sways side to side";
  a.Play("idle");
  // Two frames are enough for idle to bring the root back to its origin, so no sway from the walk
  // may be left in the position.
  Step(2);
  EXPECT_NEAR(root.transform().localPosition().magnitude(), 0, 1e-5f);
}

}  // namespace
}  // namespace dt::test
