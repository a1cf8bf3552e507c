// The player's cars as the scene data builds them: the recorded tyre screech in each car's
// skid slot, and each car's own camera views.
#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarCameraSettings.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarSound.h"

namespace dt::test {
namespace {

using PlayerCarDataTest = ContentFixture;

// Walks the loaded cars and checks each skid source before its clip, as a null would otherwise be
// dereferenced. The trace names the car in a failure.
TEST_F(PlayerCarDataTest, EveryPlayerCarScreechesWithTheRecordedSkid) {
  LoadGameplay(2);
  int cars = 0;
  for (CarSound* sound : world.FindObjectsOfType<CarSound>(true)) {
    SCOPED_TRACE(sound->gameObject().Path());
    ++cars;
    const AudioSource* skid = sound->skid.get();
    ASSERT_NE(skid, nullptr);
    ASSERT_NE(skid->clip, nullptr);
    EXPECT_EQ(skid->clip->name(), "sounds/vehicle/skid");
    EXPECT_GT(skid->clip->length(), 1.0f) << "a recording, long enough to loop";
    EXPECT_TRUE(skid->loop);
    EXPECT_FALSE(skid->playOnAwake);
  }
  // Without a minimum count the test would pass on a scene where the loop found nothing.
  EXPECT_GE(cars, 3);
}

// Offsets and look-at points are parallel lists with one entry per camera view: a camera with 3
// views needs 3 of each, or a view would have no matching entry.
TEST_F(PlayerCarDataTest, EveryPlayerCarBringsItsOwnViewsForTheCarCamera) {
  LoadGameplay(2);
  const auto settings = world.FindObjectsOfType<CarCameraSettings>(true);
  ASSERT_GE(settings.size(), 3u);
  for (const CarCameraSettings* s : settings) {
    SCOPED_TRACE(s->gameObject().Path());
    ASSERT_NE(s->camera.get(), nullptr);
    EXPECT_EQ(s->viewOffsets.size(), static_cast<std::size_t>(s->camera->viewCount()));
    EXPECT_EQ(s->viewLookAt.size(), s->viewOffsets.size());
  }
}

}  // namespace
}  // namespace dt::test
