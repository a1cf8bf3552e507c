// The windowed game in-process: a real GL context (X display, or SDL's offscreen driver
// when there is none), frames drawn by the renderer and read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/input/Input.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/render/Camera.h"
#include "platform/render/FlashSprite.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/MinimapView.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIRect.h"
#include "platform/window/DeviceBindings.h"
#include "platform/window/GameWindow.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const FrameImage& img, int x, int y) {  // y from the top
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

int Distance(Rgb a, const Color& c) {
  return std::abs(a.r - static_cast<int>(c.r * 255)) + std::abs(a.g - static_cast<int>(c.g * 255)) +
         std::abs(a.b - static_cast<int>(c.b * 255));
}

int Distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels in a rectangle (pixels, origin bottom left) within `tolerance` of `c`.
int CountNear(const FrameImage& img, const Rect& r, const Color& c, int tolerance) {
  int n = 0;
  const int x0 = std::max(0, static_cast<int>(r.x)),
            x1 = std::min(img.width, static_cast<int>(r.x + r.width));
  const int y0 = std::max(0, static_cast<int>(r.y)),
            y1 = std::min(img.height, static_cast<int>(r.y + r.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (Distance(At(img, x, img.height - 1 - y), c) <= tolerance) ++n;
  return n;
}

double Variance(const FrameImage& img) {
  double sum = 0, sq = 0;
  const std::size_t n = img.rgba.size() / 4;
  for (std::size_t i = 0; i < n; ++i) {
    const double l =
        0.3 * img.rgba[i * 4] + 0.59 * img.rgba[i * 4 + 1] + 0.11 * img.rgba[i * 4 + 2];
    sum += l;
    sq += l * l;
  }
  const double mean = sum / static_cast<double>(n);
  return sq / static_cast<double>(n) - mean * mean;
}

class WindowFixture : public GameFixture {
 protected:
  void SetUp() override {
    // No X display: SDL's offscreen driver renders through EGL without one.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Open(o, &error)) GTEST_SKIP() << "no GL context: " << error;
  }
  void TearDown() override { window.Close(); }

  FrameImage Frame() {
    Step();
    FrameImage img;
    window.Capture(&img);
    return img;
  }
  // Screen rectangle of a UI object, in pixels.
  static Rect ScreenRect(const Graphic& g) {
    const Rect r = g.CanvasRect();
    const float s = g.canvas() ? g.canvas()->scaleFactor() : 1;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
  }

  static constexpr int kWidth = 640, kHeight = 360;
  int width = kWidth, height = kHeight;
  GameWindow window{world};
};

TEST_F(WindowFixture, DrawsTheSceneFromTheCameraWithItsColoursAndView) {
  EXPECT_EQ(window.window().width(), kWidth);
  GameObject& camGo = Spawn("Camera", {0, 0, -5});
  Camera& cam = camGo.AddComponent<Camera>();
  cam.backgroundColor = {0.8f, 0.1f, 0.1f, 1};
  GameObject& boxGo = Spawn("Box");
  MeshRenderer& box = boxGo.AddComponent<MeshRenderer>();
  box.SetColor({0.1f, 0.9f, 0.1f, 1});
  GameObject& lineGo = Spawn("Tracer");
  LineRenderer& line = lineGo.AddComponent<LineRenderer>();
  line.SetPositions({{-10, 1.2f, 0}, {10, 1.2f, 0}});
  line.startWidth = line.endWidth = 0.2f;
  line.startColor = line.endColor = {1, 1, 0, 1};

  FrameImage img = Frame();
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  const Rgb centre = At(img, kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.g, 2 * centre.r) << "the box is lit green";
  // The sky fades from the background colour at the horizon (the camera looks level) to a
  // deeper blue overhead.
  EXPECT_LE(Distance(At(img, 5, kHeight / 2), cam.backgroundColor), 6) << "the horizon";
  const Rgb overhead = At(img, 5, 5);
  EXPECT_GT(Distance(overhead, cam.backgroundColor), 20) << "the sky overhead";
  // The tracer crosses the view above the box.
  const Rect lineRow{0, kHeight / 2.0f, static_cast<float>(kWidth), kHeight / 2.0f};
  EXPECT_GT(CountNear(img, lineRow, {1, 1, 0, 1}, 40), kWidth / 2);

  auto greenPixels = [&](const FrameImage& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        Rgb p = At(f, x, y);
        if (p.g > 2 * p.r && p.g > 2 * p.b) ++n;
      }
    return n;
  };
  const int atSixty = greenPixels(img);
  cam.fieldOfView = 30;  // a narrower view makes the box larger
  const int atThirty = greenPixels(Frame());
  EXPECT_GT(atThirty, atSixty * 3);

  // A renderer switched off is not drawn; a swapped colour shows at once.
  box.SetEnabled(false);
  EXPECT_LE(Distance(At(Frame(), kWidth / 2, kHeight / 2), cam.backgroundColor), 6);
  box.SetEnabled(true);
  box.SetColor({0.1f, 0.1f, 0.9f, 1});
  const Rgb blue = At(Frame(), kWidth / 2, kHeight / 2);
  EXPECT_GT(blue.b, 2 * blue.g);

  // A later camera that only clears depth draws over the first.
  GameObject& topGo = Spawn("Overlay camera", {0, 0, -5});
  Camera& top = topGo.AddComponent<Camera>();
  top.depth = 1;
  top.clearColor = false;
  top.cullingMask = 0;  // sees nothing: the first camera's picture stays
  EXPECT_LE(Distance(At(Frame(), 5, kHeight - 5), cam.backgroundColor), 6);
  top.clearColor = true;
  top.backgroundColor = {0, 0, 1, 1};
  EXPECT_LE(Distance(At(Frame(), kWidth / 2, kHeight / 2), top.backgroundColor), 6);
  EXPECT_EQ(window.renderer()->stats().cameras, 2);
}

// The shipped muzzle flash adds its light to what lies behind it: a bright burst whose
// square's corners leave the picture as it was, never a grey square.
TEST_F(WindowFixture, AFlashSpriteAddsABurstOfLightAndLeavesItsCornersClear) {
  GameObject& camGo = Spawn("Camera", {0, 0, -5});
  camGo.AddComponent<Camera>().backgroundColor = {0.2f, 0.25f, 0.3f, 1};
  Spawn("Box").AddComponent<MeshRenderer>().SetColor({0.2f, 0.3f, 0.8f, 1});
  const FrameImage before = Frame();
  GameObject& flashGo = Spawn("Flash", {0, 0, -2});
  FlashSprite& flash = flashGo.AddComponent<FlashSprite>();
  flash.sprite = AssetRegistry::Get().Find<Sprite>("sprites/fx/muzzle_flash");
  ASSERT_NE(flash.sprite, nullptr);
  flash.size = 1;  // about 100 pixels across from 3 m
  const FrameImage after = Frame();
  const int cx = kWidth / 2, cy = kHeight / 2;
  const Rgb was = At(before, cx, cy), now = At(after, cx, cy);
  EXPECT_GT(now.r, was.r + 100) << "the burst is bright";
  EXPECT_GE(now.g, was.g);
  EXPECT_GE(now.b, was.b);
  for (const auto& [dx, dy] : {std::pair{45, 45}, {-45, 45}, {45, -45}, {-45, -45}})
    EXPECT_LE(Distance(At(after, cx + dx, cy + dy), At(before, cx + dx, cy + dy)), 8)
        << "the corner at " << dx << ", " << dy << " stays clear";
  flashGo.SetActive(false);
  EXPECT_LE(Distance(At(Frame(), cx, cy), was), 4) << "gone with its object";
}

// Multisampling blends the pixels a slanted edge crosses; without it each is one side's.
TEST_F(WindowFixture, MultisamplingSmoothsEdgesAndFallsBackToNone) {
  GameObject& camGo = Spawn("Camera", {0, 0, -5});
  Camera& cam = camGo.AddComponent<Camera>();
  cam.backgroundColor = {0, 0, 0, 1};
  GameObject& boxGo = Spawn("Box");
  boxGo.transform().SetRotation(Quaternion::Euler(0, 0, 17));
  boxGo.AddComponent<MeshRenderer>().SetColor({1, 1, 1, 1});
  // Pixels on the box's left and right outlines lit less than the box three pixels in.
  auto blended = [&](const FrameImage& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 4; x + 4 < f.width; ++x) {
        const int here = Distance(At(f, x, y), cam.backgroundColor);
        if (here <= 6 || Distance(At(f, x - 1, y), cam.backgroundColor) > 6) continue;
        const int inner = Distance(At(f, x + 3, y), cam.backgroundColor);
        if (here < inner * 3 / 4) ++n;
      }
    return n;
  };
  GlRenderer& r = *window.renderer();
  r.SetRenderScale(1);        // a software GL draws the scene smaller, stretched
  r.SetEdgeSmoothing(false);  // and smooths its edges: both would blend the hard edges
  r.SetMultisample(0);
  EXPECT_EQ(r.multisample(), 0);
  const int hard = blended(Frame());
  r.SetMultisample(4);
  if (r.multisample() < 2) GTEST_SKIP() << "no multisampling on this GL";
  const int smooth = blended(Frame());
  EXPECT_GT(smooth, 20);
  EXPECT_GT(smooth, hard * 3);
  // More samples than any GL gives fall back to what this one can.
  r.SetMultisample(1 << 20);
  EXPECT_GE(r.multisample(), 2);
  EXPECT_LT(r.multisample(), 1 << 20);
  EXPECT_GT(blended(Frame()), hard * 3);
}

// Without multisampling (a software GL's default) a pass over the finished scene blends the
// pixels along contrasty edges, and leaves flat areas as they were.
TEST_F(WindowFixture, EdgeSmoothingBlendsSlantedEdgesAndKeepsFlatAreas) {
  GameObject& camGo = Spawn("Camera", {0, 0, -5});
  Camera& cam = camGo.AddComponent<Camera>();
  cam.backgroundColor = {0, 0, 0, 1};
  GameObject& boxGo = Spawn("Box");
  boxGo.transform().SetRotation(Quaternion::Euler(0, 0, 17));
  boxGo.AddComponent<MeshRenderer>().SetColor({1, 1, 1, 1});
  auto blended = [&](const FrameImage& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 4; x + 4 < f.width; ++x) {
        const int here = Distance(At(f, x, y), cam.backgroundColor);
        if (here <= 6 || Distance(At(f, x - 1, y), cam.backgroundColor) > 6) continue;
        const int inner = Distance(At(f, x + 3, y), cam.backgroundColor);
        if (here < inner * 3 / 4) ++n;
      }
    return n;
  };
  GlRenderer& r = *window.renderer();
  r.SetRenderScale(1);
  r.SetMultisample(0);
  r.SetEdgeSmoothing(false);
  const FrameImage hardFrame = Frame();
  const int hard = blended(hardFrame);
  r.SetEdgeSmoothing(true);
  EXPECT_TRUE(r.edgeSmoothing());
  const FrameImage smoothFrame = Frame();
  const int smooth = blended(smoothFrame);
  EXPECT_GT(smooth, 20);
  EXPECT_GT(smooth, hard * 3);
  for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{5, 5}}) {
    const Rgb a = At(hardFrame, x, y), b = At(smoothFrame, x, y);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
  }
}

// Under a render scale the scene is drawn smaller and stretched over the whole window, lit
// as at full size, while the interface is still drawn pixel for pixel.
TEST_F(WindowFixture, RenderScaleStretchesTheSceneAndKeepsTheInterfaceSharp) {
  Spawn("Camera", {0, 0, -5}).AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  Spawn("Box").AddComponent<MeshRenderer>().SetColor({0.8f, 0.5f, 0.2f, 1});
  GameObject& canvas = Spawn("Canvas");
  canvas.AddComponent<Canvas>();
  // One pixel wide on the 640 x 360 window (the canvas is 1280 x 720 units), at column 100.
  GameObject& line = Spawn("Line", {}, &canvas.transform());
  line.AddComponent<UIRect>().SetAnchoredRect({0, 0}, {201, 400}, {2, 200});
  line.AddComponent<Image>().color = {1, 1, 1, 1};
  auto lit = [](const FrameImage& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 150; x < f.width; ++x) n += At(f, x, y).r > 100 ? 1 : 0;
    return n;
  };

  GlRenderer& r = *window.renderer();
  r.SetRenderScale(1);
  const FrameImage full = Frame();
  r.SetRenderScale(0.5f);
  EXPECT_FLOAT_EQ(r.renderScale(), 0.5f);
  for (bool smoothing : {false, true}) {
    r.SetEdgeSmoothing(smoothing);
    const FrameImage half = Frame();
    ASSERT_EQ(half.width, kWidth);
    ASSERT_EQ(half.height, kHeight);
    EXPECT_NEAR(lit(half), lit(full), lit(full) / 10) << "the box fills the same share";
    const Rgb a = At(full, kWidth / 2, kHeight / 2), b = At(half, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(a.r, b.r, 3);
    EXPECT_NEAR(a.g, b.g, 3);
    EXPECT_NEAR(a.b, b.b, 3);
    // The line and its edges exactly as at full size.
    const int row = kHeight - 1 - 200;
    EXPECT_LE(Distance(At(half, 100, row), {1, 1, 1, 1}), 6);
    for (int x : {99, 100, 101}) {
      const Rgb u = At(full, x, row), v = At(half, x, row);
      EXPECT_NEAR(u.r + u.g + u.b, v.r + v.g + v.b, 3) << x;
    }
  }
  // Out of range: clamped to the smallest scale; not a number: full size.
  r.SetRenderScale(0.01f);
  EXPECT_FLOAT_EQ(r.renderScale(), GlRenderer::kMinRenderScale);
  r.SetRenderScale(std::nanf(""));
  EXPECT_FLOAT_EQ(r.renderScale(), 1.0f);
}

// Shapes the camera cannot see are left out, but not those whose shadows it sees: a pole
// beside the view still shades the ground in the middle of the picture.
TEST_F(WindowFixture, CullingKeepsShadowsFromOutsideTheView) {
  GameObject& camGo = Spawn("Camera", {0, 10, 0});
  camGo.transform().SetRotation(Quaternion::Euler(90, 0, 0));  // looking straight down
  Camera& cam = camGo.AddComponent<Camera>();
  cam.backgroundColor = {0, 0, 0, 1};
  ASSERT_LT(camGo.transform().forward().y, -0.99f);
  GameObject& ground = Spawn("Ground", {0, -0.5f, 0});
  ground.transform().SetLocalScale({80, 1, 80});
  ground.AddComponent<MeshRenderer>().SetColor({0.8f, 0.8f, 0.8f, 1});
  // The default sun travels along (0.35, -0.8, 0.45): the pole's shadow crosses the origin
  // about 27 m up; the pole itself stands outside the view.
  GameObject& pole = Spawn("Pole", {-12, 25, -15});
  pole.transform().SetLocalScale({1, 50, 1});
  MeshRenderer& poleShape = pole.AddComponent<MeshRenderer>();
  Spawn("Far away", {600, 0, 600}).AddComponent<MeshRenderer>();

  GlRenderer& r = *window.renderer();
  auto centre = [&] {
    Frame();  // each frame is shaded with the shadow map the frame before drew
    const Rgb c = At(Frame(), kWidth / 2, kHeight / 2);
    return c.r + c.g + c.b;
  };
  const int shaded = centre();
  EXPECT_EQ(r.stats().meshes, 3);
  EXPECT_EQ(r.stats().culled, 1) << "only the far box";
  poleShape.SetEnabled(false);
  const int lit = centre();
  EXPECT_LT(shaded, lit * 3 / 4) << "the pole's shadow is missing";
}

// The shadows of what stands still are drawn once and reused; a shape that starts to move
// takes its shadow along, and the map is drawn again once the city's shapes change.
TEST_F(WindowFixture, ShadowsOfStillShapesAreReusedUntilOneMoves) {
  GameObject& camGo = Spawn("Camera", {0, 10, 0});
  camGo.transform().SetRotation(Quaternion::Euler(90, 0, 0));
  camGo.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  GameObject& ground = Spawn("Ground", {0, -0.5f, 0});
  ground.transform().SetLocalScale({80, 1, 80});
  ground.AddComponent<MeshRenderer>().SetColor({0.8f, 0.8f, 0.8f, 1});
  GameObject& pole = Spawn("Pole", {-12, 25, -15});  // its shadow crosses the view's middle
  pole.transform().SetLocalScale({1, 50, 1});
  pole.AddComponent<MeshRenderer>();
  GlRenderer& r = *window.renderer();
  auto centre = [&] {
    const Rgb c = At(Frame(), kWidth / 2, kHeight / 2);
    return c.r + c.g + c.b;
  };
  for (int i = 0; i < 3; ++i) centre();
  const int shaded = centre();
  EXPECT_FALSE(r.stats().stillShadowDrawn) << "nothing moved: the map is reused";

  // Moving off: its shadow leaves the middle while it moves and after it stops.
  for (float x : {-8.0f, 0.0f, 12.0f}) {
    pole.transform().SetPosition({x, 25, 15});
    centre();
  }
  const int moved = centre();
  EXPECT_GT(moved, shaded * 4 / 3) << "the shadow stayed where the pole stood";
  EXPECT_TRUE(r.stats().stillShadowDrawn) << "the pole stands still again, in a new place";
  for (int i = 0; i < 3; ++i) EXPECT_GT(centre(), shaded * 4 / 3);
  EXPECT_FALSE(r.stats().stillShadowDrawn);
}

// Models show the faces turned towards the camera: lit from behind the camera a car is
// bright, lit from behind the car it is dark (drawn inside out, the two would swap). Far
// off, the same car is drawn with a fraction of its triangles.
TEST_F(WindowFixture, ModelsShowTheirFrontFacesAndThinOutWithDistance) {
  Spawn("Camera", {0, 1, -7}).AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  GameObject& sunGo = Spawn("Sun");
  Light& sun = sunGo.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.shadows = false;
  sun.ambient = 0.05f;
  GameObject& car = Spawn("Car", {0, 0.7f, 0});
  ModelRenderer& model = car.AddComponent<ModelRenderer>();
  model.model = "models/vehicles/sedan.md2";
  model.scale = 0.0235f;
  auto centre = [&](const Vector3& travel) {
    sunGo.transform().SetRotation(Quaternion::LookRotation(travel));
    const Rgb c = At(Frame(), kWidth / 2, kHeight / 2);
    return c.r + c.g + c.b;
  };
  const int litFront = centre({0, -0.3f, 1});
  const int litBehind = centre({0, -0.3f, -1});
  EXPECT_GT(litFront, litBehind + 90);
  const int near = window.renderer()->stats().modelTriangles;
  EXPECT_GT(near, 0);
  car.transform().SetPosition({0, 0.7f, 150});
  Frame();
  EXPECT_LT(window.renderer()->stats().modelTriangles, near / 2);
}

TEST_F(WindowFixture, DrawsCanvasesInOrderWithFillsTextAndGroupAlpha) {
  Spawn("Camera", {0, 0, -5}).AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  auto canvas = [&](const char* name, int order) -> GameObject& {
    GameObject& go = Spawn(name);
    go.AddComponent<Canvas>().sortingOrder = order;
    return go;
  };
  auto image = [&](GameObject& parent, const char* name, Vector2 pos, Vector2 size,
                   Color c) -> Image& {
    GameObject& go = Spawn(name, {}, &parent.transform());
    go.AddComponent<UIRect>().SetAnchoredRect({0, 0}, pos, size);
    Image& img = go.AddComponent<Image>();
    img.color = c;
    return img;
  };
  // The top canvas is made first: sorting order, not creation, puts it on top.
  GameObject& top = canvas("Top", 5);
  GameObject& bottom = canvas("Bottom", 0);
  image(bottom, "Red", {300, 300}, {200, 200}, {1, 0, 0, 1});
  image(top, "Green", {300, 300}, {100, 100}, {0, 1, 0, 1});
  Image& bar = image(bottom, "Bar", {700, 100}, {400, 40}, {1, 1, 1, 1});
  bar.type = ImageType::Filled;
  bar.SetFillAmount(0.5f);
  GameObject& label = Spawn("Label", {}, &bottom.transform());
  label.AddComponent<UIRect>().SetAnchoredRect({0, 0}, {1000, 600}, {400, 100});
  Text& text = label.AddComponent<Text>();
  text.text = "<b>SCORE</b> 100";
  text.fontSize = 40;
  text.color = {1, 1, 0, 1};
  text.alignment = TextAnchor::MiddleCenter;

  // The canvas is 1280 x 720 units on a 640 x 360 screen: half a pixel per unit.
  FrameImage img = Frame();
  auto pixel = [&](float ux, float uy) {
    return At(img, static_cast<int>(ux / 2), kHeight - 1 - static_cast<int>(uy / 2));
  };
  EXPECT_LE(Distance(pixel(300, 300), {0, 1, 0, 1}), 6);  // green over red
  EXPECT_LE(Distance(pixel(370, 370), {1, 0, 0, 1}), 6);
  EXPECT_LE(Distance(pixel(560, 100), {1, 1, 1, 1}), 6);  // the filled half
  EXPECT_LE(Distance(pixel(840, 100), {0, 0, 0, 1}), 6);  // the empty half
  EXPECT_GT(CountNear(img, ScreenRect(text), {1, 1, 0, 1}, 30), 100);
  EXPECT_EQ(window.renderer()->stats().glyphs, 8);  // SCORE100

  // A canvas group fades its subtree.
  top.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  const Rgb mixed = At(Frame(), 150, kHeight - 1 - 150);
  EXPECT_NEAR(mixed.r, 128, 8);
  EXPECT_NEAR(mixed.g, 128, 8);
  // Disabled graphics and inactive objects are not drawn.
  top.SetActive(false);
  EXPECT_LE(Distance(At(Frame(), 150, kHeight - 1 - 150), {1, 0, 0, 1}), 6);

  // A screen fader covers everything, canvases included, by its alpha.
  ScreenFader& fader = Spawn("Fader").AddComponent<ScreenFader>();
  fader.color = {0, 0, 1, 1};
  fader.fadeTime = 0;
  fader.Fade(nullptr);
  EXPECT_LE(Distance(At(Frame(), 150, kHeight - 1 - 150), {0, 0, 1, 1}), 6);
  Step(2);
  EXPECT_LE(Distance(At(Frame(), 150, kHeight - 1 - 150), {1, 0, 0, 1}), 6) << "cleared";
}

TEST_F(WindowFixture, ResizingFollowsTheDrawableAndTheScreenSize) {
  window.window().Resize(320, 200);
  window.Pump();
  Camera& camera = Spawn("Camera").AddComponent<Camera>();
  Canvas& canvas = Spawn("Canvas").AddComponent<Canvas>();
  FrameImage img = Frame();
  EXPECT_EQ(img.width, window.window().width());
  EXPECT_EQ(world.screenWidth(), window.window().width());
  EXPECT_EQ(camera.screenWidth(), window.window().width());
  EXPECT_FLOAT_EQ(canvas.screenSize().x, static_cast<float>(window.window().width()));

  // The window's size is its world's: a headless world beside it keeps the reference
  // screen, so a UI test run after a window test in one process lays out as alone.
  World headless;
  GameObject& other = headless.CreateObject("Canvas");
  Canvas& otherCanvas = other.AddComponent<Canvas>();
  EXPECT_EQ(otherCanvas.screenSize(), Vector2(1280, 720));
  EXPECT_FLOAT_EQ(otherCanvas.scaleFactor(), 1);
}

TEST_F(WindowFixture, TheMinimapShowsShownMarkersAroundThePlayerHeadingUp) {
  Spawn("Camera", {0, 0, -5}).AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  GameObject& player = Spawn("Player");
  player.SetTag("Player");
  player.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  auto marker = [&](const char* name, Vector3 at, Color c) -> MinimapMarker& {
    MinimapMarker& m = Spawn(name, at).AddComponent<MinimapMarker>();
    m.color = c;
    return m;
  };
  marker("Ahead", {20, 0, 0}, {0, 1, 0, 1});
  marker("North", {0, 0, 20}, {1, 0, 0, 1});
  marker("Hidden", {-20, 0, 0}, {0, 0, 1, 1}).Hide();
  marker("Far", {0, 0, -500}, {1, 1, 0, 1});
  GameObject& canvas = Spawn("Hud");
  canvas.AddComponent<Canvas>();
  GameObject& mapGo = Spawn("Minimap", {}, &canvas.transform());
  // 400 x 400 canvas units around the middle of the screen: 200 x 200 pixels.
  mapGo.AddComponent<UIRect>().SetAnchoredRect({0, 0}, {640, 360}, {400, 400});
  MinimapView& map = mapGo.AddComponent<MinimapView>();
  map.color = {0.2f, 0.2f, 0.2f, 1};
  map.range = 40;
  map.markerSize = 20;

  // A marker half the range away sits half way to the edge (less the dot's half size).
  const float reach = (400 - 20) / 2.0f * 0.5f;  // pixels
  auto pixel = [&](const FrameImage& img, float dx, float dy) {
    return At(img, static_cast<int>(kWidth / 2 + dx), static_cast<int>(kHeight / 2 - dy));
  };
  FrameImage img = Frame();
  EXPECT_LE(Distance(pixel(img, 0, reach * 0.5f), {0, 1, 0, 1}), 30) << "ahead is up";
  EXPECT_LE(Distance(pixel(img, -reach * 0.5f, 0), {1, 0, 0, 1}), 30) << "north is left";
  EXPECT_LE(Distance(pixel(img, 0, -reach * 0.5f), {0.2f, 0.2f, 0.2f, 1}), 6) << "hidden";
  EXPECT_LE(Distance(pixel(img, 0, 0), {1, 1, 1, 1}), 30) << "the player in the middle";
  EXPECT_EQ(CountNear(img, {0, 0, kWidth, kHeight}, {1, 1, 0, 1}, 60), 0) << "out of range";
  // A pointer beyond the range stays on the rim as an arrow towards it: south is right.
  world.Find("Far")->GetComponent<MinimapMarker>()->SetPointer(true);
  img = Frame();
  const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  EXPECT_GT(CountNear(img, {cx + 84, cy - 8, 16, 16}, {1, 1, 0, 1}, 60), 20) << "on the rim";
  EXPECT_EQ(CountNear(img, {0, 0, cx + 80, static_cast<float>(kHeight)}, {1, 1, 0, 1}, 60), 0);
  world.Find("Far")->GetComponent<MinimapMarker>()->SetPointer(false);

  // North up; then the player drives away: the map follows what carries the tag.
  map.rotateWithTarget = false;
  EXPECT_LE(Distance(pixel(Frame(), 0, reach * 0.5f), {1, 0, 0, 1}), 30);
  player.SetActive(false);
  GameObject& car = Spawn("Car", {0, 0, 20});
  car.SetTag("Player");
  Step(10);  // the map looks for the tag every few frames
  img = Frame();
  EXPECT_LE(Distance(pixel(img, 0, 0), {1, 1, 1, 1}), 30);
  EXPECT_LE(Distance(pixel(img, reach * 0.5f, -reach * 0.5f), {0, 1, 0, 1}), 30);
}

TEST_F(WindowFixture, TouchControlsAreDrawnAndFocusLossLetsGo) {
  Spawn("Camera", {0, 0, -5}).AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  Spawn("Player").SetTag("Player");
  const TouchButtonBinding* fire = nullptr;
  for (const TouchButtonBinding& b : DeviceBindings::TouchButtons())
    if (std::string_view(b.button) == "Fire1") fire = &b;
  ASSERT_NE(fire, nullptr);
  const float cx = kWidth - fire->fromRight * kHeight, cy = fire->fromBottom * kHeight;
  // The window system's own first events (focus, exposure) go first: they may arrive a
  // little after the window opened.
  for (int i = 0; i < 10; ++i) {
    window.Pump();
    SDL_Delay(10);
  }
  // Through SDL's own queue, as a real finger arrives.
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 1;
  e.tfinger.x = cx / kWidth;
  e.tfinger.y = 1 - cy / kHeight;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  e.tfinger.fingerId = 2;
  e.tfinger.x = 0.1f;
  e.tfinger.y = 0.7f;
  SDL_PushEvent(&e);
  ASSERT_TRUE(window.Pump());
  FrameImage img = Frame();
  EXPECT_TRUE(window.focused());
  EXPECT_TRUE(Input::GetButton("Fire1"));
  // The held button and the stick under the left thumb show over the black scene.
  const Rgb button = At(img, static_cast<int>(cx), kHeight - 1 - static_cast<int>(cy));
  EXPECT_GT(button.r, 60);
  EXPECT_GT(CountNear(img, {cx - 20, cy - 20, 40, 40}, {1, 1, 1, 1}, 90), 10)
      << "the button's label";
  const Rgb stick = At(img, static_cast<int>(0.1f * kWidth), static_cast<int>(0.7f * kHeight));
  EXPECT_GT(stick.r, 60);

  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  window.Pump();
  EXPECT_FALSE(window.focused());
  Step();
  EXPECT_FALSE(Input::GetButton("Fire1"));
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  window.Pump();
  EXPECT_TRUE(window.focused());
}

class GameWindowFixture : public WindowFixture {
 protected:
  // The size the game is played at, so text has its real size.
  void SetUp() override {
    width = 1280;
    height = 720;
    WindowFixture::SetUp();
  }
  // Texts of the given canvases that are on screen with something to say.
  std::vector<const Text*> TextsOf(std::initializer_list<const char*> canvases) {
    std::vector<const Text*> out;
    for (Text* t : world.FindObjectsOfType<Text>()) {
      const Canvas* c = t->canvas();
      if (!c || !t->isActiveAndEnabled() ||
          Text::StripTags(t->text).find_first_not_of(' ') == std::string::npos ||
          t->DrawColor().a < 0.9f)
        continue;
      for (const char* name : canvases)
        if (c->gameObject().name() == name) out.push_back(t);
    }
    return out;
  }
};

TEST_F(GameWindowFixture, TheMainMenuAndALevelAreDrawnWithTheirText) {
  Load(SceneId::MainMenu);
  StepUntil([] { return false; }, 0.5);
  FrameImage menu = Frame();
  EXPECT_GT(Variance(menu), 100) << "the menu is not blank";
  int drawn = 0;
  const auto menuTexts = TextsOf({"canvas", "dialogs"});
  for (const Text* t : menuTexts)
    if (CountNear(menu, ScreenRect(*t), t->DrawColor(), 90) > 5) ++drawn;
  EXPECT_GT(drawn, 0);
  EXPECT_GE(drawn * 2, static_cast<int>(menuTexts.size())) << "most menu labels show";

  // Level 1 opens with a cutscene that hides the HUD; level 5 starts with it, once its
  // briefing is closed.
  GameManager::Of(world).CurrentLevel = 5;
  Load(SceneId::Gameplay);
  StepUntil([] { return false; }, 0.2);
  ASSERT_TRUE(UI::Click(world, "panels/briefing5/briefing5Go"));
  StepUntil([] { return false; }, 0.8);
  FrameImage level = Frame();
  EXPECT_GT(Variance(level), 100) << "the level is not blank";
  const auto hud = TextsOf({"hud", "playerHud"});
  ASSERT_FALSE(hud.empty());
  for (const Text* t : hud)
    EXPECT_GT(CountNear(level, ScreenRect(*t), t->DrawColor(), 90), 5)
        << t->gameObject().Path() << " '" << t->text << "'";
  EXPECT_GT(window.renderer()->stats().meshes, 50);
}

}  // namespace
}  // namespace dt::test
