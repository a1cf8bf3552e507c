/*
 * Builds a minimal animated model byte by byte and checks what the parser makes of it. The model
 * has three parts that must agree: the mesh, the clip text and the attachment data. The damage
 * test spoils one field of a new copy at a time and expects no model and a message naming the
 * reason. Offsets used there follow from the layout the constructor writes, so the two must change
 * together. The last test loads the models in the data directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/VertexModel.h"

namespace dt::test {
namespace {

// A two-frame triangle in the file's axes (x forward, y left, z up): frame 1 lifts it by
// one unit along z. One attachment point rises with it.
struct TinyModel {
  std::vector<std::uint8_t> md2, tag;
  std::string anm = "// name first last fps\nstand 0 0 1\nwalk 0 1 10\n";
  // The header is 17 integers, 68 bytes. Three texture coordinates of 4 bytes put the triangle at
  // 80, and its 12 bytes put the frames at 92.
  static constexpr std::size_t kOfsTris = 68 + 12, kOfsFrames = kOfsTris + 12;

  TinyModel() {
    // A frame is 12 bytes of scale, 12 of translation and 16 of name, then 4 for each of the three
    // vertices: 52 in all.
    const std::int32_t frameSize = 40 + 12;
    Ints(md2, {0, 8, 64, 64, frameSize, 0, 3, 3, 1, 0, 2, 68, 68, kOfsTris, kOfsFrames,
               kOfsFrames + 2 * frameSize, kOfsFrames + 2 * frameSize});
    // The leading 0 in the list only holds room for these four characters.
    std::memcpy(md2.data(), "IDP2", 4);
    Shorts(md2, {0, 0, 63, 0, 0, 63});  // texture coordinates
    Shorts(md2, {0, 1, 2, 0, 1, 2});    // the triangle
    for (int f = 0; f < 2; ++f) {
      // Scale 0.1 on each axis, then the translation, whose z is the frame number. A stored 255
      // thus reads as 25.5, and frame 1 sits one unit higher.
      Floats(md2, {0.1f, 0.1f, 0.1f, 0, 0, static_cast<float>(f)});
      md2.resize(md2.size() + 16, 0);  // frame name
      for (std::uint8_t b : {0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0}) md2.push_back(b);
    }
    Ints(tag, {0, 1, 1, 2, 32, 96, 96 + 96, 96 + 96});
    std::memcpy(tag.data(), "JDP2", 4);
    // The 32-byte header and one 64-byte name slot end at 96, where the header says the frames
    // begin.
    tag.resize(96, 0);
    std::memcpy(tag.data() + 32, "tag_head", 8);
    // Each frame is 12 floats: three unit axes, then the point (2, 0, f). Two frames of 48 bytes
    // end the data at 192.
    for (int f = 0; f < 2; ++f)
      Floats(tag, {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, static_cast<float>(f)});
  }
  // Writes little-endian whatever the host's order. The 64-bit element type takes negative values
  // as well as the unsigned float bits from Floats without narrowing.
  static void Ints(std::vector<std::uint8_t>& b, std::initializer_list<std::int64_t> v) {
    for (std::int64_t i : v)
      for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(i >> (8 * k)));
  }
  static void Shorts(std::vector<std::uint8_t>& b, std::initializer_list<int> v) {
    for (int i : v)
      b.insert(b.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
  }
  static void Floats(std::vector<std::uint8_t>& b, std::initializer_list<float> v) {
    for (float f : v) {
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      Ints(b, {u});
    }
  }
  // Overwrites four bytes in place, so every other offset stays valid; at + 3 must lie inside the
  // buffer.
  static void Put(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  std::shared_ptr<const VertexModel> Parse(std::string* error) const {
    return VertexModel::Parse(md2, anm, tag, error);
  }
};

TEST(VertexModel, ReadsFramesClipsAndAttachmentsInTheGamesAxes) {
  std::string error;
  const auto m = TinyModel().Parse(&error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->vertexCount(), 3);
  EXPECT_EQ(m->frameCount(), 2);
  EXPECT_EQ(m->indices().size(), 3u);
  // The file's second vertex is 25.5 units forward (x), the third 25.5 up (z).
  EXPECT_NEAR(m->positions(0)[3 + 2], 25.5f, 1e-4f);
  // Index 6 + 1 is the y of the third vertex: the file's z (up) becomes y, as its x (forward)
  // becomes z.
  EXPECT_NEAR(m->positions(0)[6 + 1], 25.5f, 1e-4f);
  EXPECT_NEAR(m->positions(1)[1] - m->positions(0)[1], 1.0f, 1e-5f) << "frame 1 rises";
  const float* n = m->normals(0);
  // Only the axis is checked, so either facing passes.
  EXPECT_NEAR(std::abs(n[0]), 1.0f, 1e-5f) << "the triangle stands in the y-z plane";
  const VertexModel::Clip* walk = m->FindClip("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->first, 0);
  EXPECT_EQ(walk->last, 1);
  EXPECT_FLOAT_EQ(walk->fps, 10);
  EXPECT_EQ(m->FindClip("run"), nullptr);
  const VertexModel::Tag* head = m->FindTag("tag_head");
  ASSERT_NE(head, nullptr);
  // Transforming the origin yields the attachment point itself: (2, 0, 1) in the file's axes has
  // height 1 and forward 2.
  EXPECT_NEAR(head->frames[1].MultiplyPoint3x4({}).y, 1.0f, 1e-5f);
  EXPECT_NEAR(head->frames[1].MultiplyPoint3x4({}).z, 2.0f, 1e-5f) << "x forward is z";
}

TEST(VertexModel, ADamagedFileIsOneClearMessage) {
  struct Case {
    const char* what;
    void (*spoil)(TinyModel&);
    const char* why;
  };
  // Offsets into the mesh header are four times the field's index: 4 is the version, 24 the vertex
  // count, 40 the frame count and 56 the frame offset. In the attachment data, 12 is the frame
  // count. The value 0x7fc00000 is the bit pattern of a float NaN, written over the first frame's
  // x scale.
  const Case cases[] = {
      {"other format", [](TinyModel& t) { t.md2[0] = 'X'; }, "not an md2"},
      {"other version", [](TinyModel& t) { TinyModel::Put(t.md2, 4, 7); }, "version 7"},
      {"huge vertex count", [](TinyModel& t) { TinyModel::Put(t.md2, 24, 1 << 30); },
       "vertex count"},
      {"negative frames", [](TinyModel& t) { TinyModel::Put(t.md2, 40, -1); }, "frame count"},
      {"frames past the end", [](TinyModel& t) { TinyModel::Put(t.md2, 56, 1 << 30); },
       "past the end"},
      {"cut short", [](TinyModel& t) { t.md2.pop_back(); }, "past the end"},
      {"triangle off the vertices", [](TinyModel& t) { t.md2[TinyModel::kOfsTris + 2] = 9; },
       "names a vertex"},
      {"a frame of no size",
       [](TinyModel& t) { TinyModel::Put(t.md2, TinyModel::kOfsFrames, 0x7fc00000); }, "scale"},
      {"clip past the frames", [](TinyModel& t) { t.anm += "die 0 2 10\n"; }, "'die'"},
      {"clip line short", [](TinyModel& t) { t.anm += "die 0\n"; }, "line 4"},
      {"tag of another frame count", [](TinyModel& t) { TinyModel::Put(t.tag, 12, 3); },
       "another frame count"},
      {"tag data past the end", [](TinyModel& t) { t.tag.resize(150); }, "past the end"},
  };
  for (const Case& c : cases) {
    TinyModel t;
    c.spoil(t);
    std::string error;
    EXPECT_EQ(t.Parse(&error), nullptr) << c.what;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
  }
  // Any cut of the model is refused or read within its bytes (the sanitizer build checks).
  const TinyModel whole;
  for (std::size_t n = 0; n < whole.md2.size(); ++n) {
    // Copying the prefix gives it its own allocation, so a read beyond n bytes leaves the buffer
    // instead of landing in the rest of the model.
    const std::vector<std::uint8_t> cut(whole.md2.begin(),
                                        whole.md2.begin() + static_cast<long>(n));
    std::string error;
    EXPECT_EQ(VertexModel::Parse(cut, whole.anm, whole.tag, &error), nullptr) << n;
  }
  std::string error;
  EXPECT_EQ(VertexModel::Load("/nonexistent/model.md2", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/model.md2"), std::string::npos);
}

// The imported set stays readable: a broken import shows here, not in a player's log.
TEST(VertexModel, EveryCommittedModelLoads) {
  int checked = 0;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(std::string(DOWNTOWN_DATA_DIR) + "/models")) {
    if (e.path().extension() != ".md2") continue;
    std::string error;
    const auto m = VertexModel::Load(e.path().string(), &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(e.path()).replace_extension(".jpg")))
        << e.path() << " has no skin";
    ++checked;
  }
  // Keeps the test from passing when the walk finds few models or none.
  EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace dt::test
