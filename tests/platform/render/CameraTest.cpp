#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public SceneFixture {
 protected:
  // A 90 degree camera twice as wide as high: at distance d the view spans 4d x 2d.
  Camera& Wide(const Vector3& position = {}, const Quaternion& rotation = Quaternion::identity()) {
    GameObject& go = Spawn("Cam", position);
    go.transform().SetRotation(rotation);
    Camera& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 90;
    cam.nearClipPlane = 0.5f;
    cam.SetAspect(2);
    return cam;
  }
};

TEST_F(CameraTest, WorldToViewportPointOfKnownPoints) {
  struct Case {
    Vector3 world, viewport;
  } cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},      // straight ahead
      {{20, 10, 10}, {1, 1, 10}},          // top right corner
      {{-20, -10, 10}, {0, 0, 10}},        // bottom left corner
      {{10, -5, 10}, {0.75f, 0.25f, 10}},  // halfway to the right and down
      {{0, 0, -5}, {0.5f, 0.5f, -5}},      // behind: negative distance
      {{4, 0, -4}, {0.75f, 0.5f, -4}},     // behind keeps its side of the view
  };
  Camera& cam = Wide();
  for (const Case& c : cases) ExpectNear(cam.WorldToViewportPoint(c.world), c.viewport);

  // The same points seen by a camera moved and turned to look along +x from (5, 1, 0).
  Camera& turned = Wide({5, 1, 0}, Quaternion::Euler(0, 90, 0));
  ExpectNear(turned.WorldToViewportPoint({15, 1, 0}), {0.5f, 0.5f, 10});
  ExpectNear(turned.WorldToViewportPoint({15, 6, 10}), {0.25f, 0.75f, 10});  // +z is left

  // Looking straight down with +z at the top of the view.
  Camera& down = Wide({0, 10, 0}, Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}));
  ExpectNear(down.WorldToViewportPoint({0, 0, 5}), {0.5f, 0.75f, 10});
}

TEST_F(CameraTest, ViewportPointToRayStartsOnTheNearPlaneAndHitsWhatProjectsThere) {
  Camera& cam = Wide({1, 2, 3}, Quaternion::Euler(10, 30, 0));
  const Vector3 points[] = {{0.5f, 0.5f, 0}, {0, 0, 0}, {1, 1, 0}, {0.2f, 0.9f, 0}};
  for (const Vector3& vp : points) {
    const Ray ray = cam.ViewportPointToRay(vp);
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
    // On the near plane: its distance along the camera's forward axis is the near clip.
    const Vector3 origin = cam.WorldToViewportPoint(ray.origin);
    ExpectNear(origin, {vp.x, vp.y, cam.nearClipPlane}, 1e-3f);
    const Vector3 far = cam.WorldToViewportPoint(ray.GetPoint(50));
    EXPECT_NEAR(far.x, vp.x, 1e-3f);
    EXPECT_NEAR(far.y, vp.y, 1e-3f);
    EXPECT_GT(far.z, 20);  // 50 m along even the corner rays
  }
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSetAndScreenPointsArePixels) {
  Camera& cam = Wide();
  world.SetScreenSize(800, 400);
  EXPECT_FLOAT_EQ(cam.aspect(), 2);
  cam.SetAspect(0);  // nonsense keeps the screen's
  world.SetScreenSize(1000, 500);
  EXPECT_FLOAT_EQ(cam.aspect(), 2);
  world.SetScreenSize(600, 600);
  EXPECT_FLOAT_EQ(cam.aspect(), 1);
  ExpectNear(cam.WorldToScreenPoint({5, -5, 10}), {450, 150, 10}, 1e-2f);
  const Ray ray = cam.ScreenPointToRay({450, 150, 0});
  ExpectNear(ray.direction, Vector3(0.5f, -0.5f, 1).normalized(), 1e-4f);
  cam.SetAspect(3);
  EXPECT_FLOAT_EQ(cam.aspect(), 3);
  cam.ResetAspect();
  EXPECT_FLOAT_EQ(cam.aspect(), 1);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(world), nullptr);
  Camera& other = Wide();
  EXPECT_EQ(Camera::main(world), nullptr);
  Camera& first = Wide();
  first.gameObject().SetTag("MainCamera");
  Camera& second = Wide();
  second.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(world), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(world), &second);
  world.Destroy(&second.gameObject());
  Step();
  EXPECT_EQ(Camera::main(world), nullptr);
  EXPECT_EQ(Camera::allCameras(world), std::vector<Camera*>{&other});
}

}  // namespace
}  // namespace dt::test
