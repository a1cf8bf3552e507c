/*
 * Turns the bytes of an md2 model, its clip table and its attachment file into one immutable
 * VertexModel. Parse runs the steps in order: the header is checked first because later steps
 * index the file by its counts and offsets, then triangles, frames, clips and tags are read. A
 * step reports failure as a non-empty string, and the half-built model is then dropped. Load adds
 * file reading and a process-wide cache behind a mutex. The remaining methods look up clips and
 * tags or compute from the stored frame positions.
 */
#include "platform/render/VertexModel.h"

#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/core/BoundedFile.h"

namespace dt {

namespace {
// Sizes in bytes. A frame header is three floats of scale, three of offset, and 16 further bytes
// that are not read.
constexpr std::size_t kMd2Header = 68, kTagHeader = 32, kNameLength = 64, kFrameHeader = 40;

// Assembles a little-endian value byte by byte, so neither host byte order nor alignment matters.
// The caller must already know that four bytes exist at `at`.
std::int32_t Int(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                    static_cast<std::uint32_t>(b[at + 2]) << 16 |
                    static_cast<std::uint32_t>(b[at + 3]) << 24;
  std::int32_t out;
  std::memcpy(&out, &v, 4);
  return out;
}
// Reinterprets the bits rather than converting the number, so damaged data can yield NaN or
// infinity. Callers test the result with isfinite.
float Float(const std::vector<std::uint8_t>& b, std::size_t at) {
  const std::int32_t i = Int(b, at);
  float f;
  std::memcpy(&f, &i, 4);
  return f;
}
// The value is signed: bytes FF FF read as -1, which ReadTriangles refuses as an index.
std::int16_t Short(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | b[at + 1] << 8));
}
// Whether `count` records of `each` bytes from `offset` lie inside `size` bytes.
bool Fits(std::int64_t offset, std::int64_t count, std::int64_t each, std::size_t size) {
  // The 64-bit arithmetic matters: a count and a record size taken from 32-bit fields could
  // overflow when multiplied in 32 bits and slip past the test.
  return offset >= 0 && count >= 0 && each >= 0 &&
         offset + count * each <= static_cast<std::int64_t>(size);
}
// The file's axes (x forward, y left, z up) to the game's (x right, y up, z forward).
Vector3 ToGame(float x, float y, float z) {
  return {-y, z, x};
}

// Far above the game's largest model (a few MiB at the count limits above).
constexpr std::size_t kMaxModelBytes = 64 * 1024 * 1024, kMaxAnmBytes = 1024 * 1024,
                      kMaxTagBytes = 16 * 1024 * 1024;
}  // namespace

// The first clip wins when names repeat. The pointer goes into the model's own list, so it lives
// no longer than the model.
const VertexModel::Clip* VertexModel::FindClip(std::string_view name) const {
  for (const Clip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

const VertexModel::Tag* VertexModel::FindTag(std::string_view name) const {
  for (const Tag& t : tags_)
    if (t.name == name) return &t;
  return nullptr;
}

// Starting from vertex 0 rather than from zero keeps the origin out of the box when the model lies
// away from it. The frame is clamped by positions(), and the model must have at least one vertex.
void VertexModel::Bounds(int frame, Vector3* lo, Vector3* hi) const {
  const float* p = positions(frame);
  *lo = *hi = {p[0], p[1], p[2]};
  for (int i = 1; i < vertexCount(); ++i) {
    const Vector3 v{p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
    *lo = {std::min(lo->x, v.x), std::min(lo->y, v.y), std::min(lo->z, v.z)};
    *hi = {std::max(hi->x, v.x), std::max(hi->y, v.y), std::max(hi->z, v.z)};
  }
}

namespace {

// The counts and offsets of an md2 file's sections.
struct Md2Header {
  // Positions (numXyz) and texture coordinates (numSt) are separate lists with separate counts;
  // ReadTriangles joins them.
  std::int32_t skinW, skinH, frameSize;
  std::int32_t numXyz, numSt, numTris, numFrames;
  std::int32_t ofsSt, ofsTris, ofsFrames;
};

// Each step below returns why the file is refused, or nothing when its part reads.

std::string ReadHeader(const std::vector<std::uint8_t>& b, Md2Header* h) {
  // The size test comes first because the fixed header fields are read below without further
  // checks.
  if (b.size() < kMd2Header || std::memcmp(b.data(), "IDP2", 4) != 0) return "not an md2 model";
  if (Int(b, 4) != 8) return "md2 version " + std::to_string(Int(b, 4)) + ", not 8";
  *h = {Int(b, 8),  Int(b, 12), Int(b, 16), Int(b, 24), Int(b, 28),
        Int(b, 32), Int(b, 40), Int(b, 48), Int(b, 52), Int(b, 56)};
  // ReadTriangles divides texture coordinates by these two.
  if (h->skinW <= 0 || h->skinH <= 0) return "no skin size";
  // The upper limit also keeps the pair key in ReadTriangles unique.
  if (h->numXyz <= 0 || h->numXyz > VertexModel::kMaxVertices) return "vertex count out of range";
  if (h->numSt <= 0 || h->numSt > VertexModel::kMaxVertices)
    return "texture coordinate count out of range";
  if (h->numTris <= 0 || h->numTris > VertexModel::kMaxTriangles)
    return "triangle count out of range";
  if (h->numFrames <= 0 || h->numFrames > VertexModel::kMaxFrames)
    return "frame count out of range";
  // A frame is its header plus four bytes per position, so 100 positions need at least 440 bytes.
  // A larger frameSize is accepted, and it is the stride from one frame to the next.
  if (h->frameSize < static_cast<std::int64_t>(kFrameHeader) + 4 * std::int64_t{h->numXyz})
    return "frames smaller than their vertices";
  if (!Fits(h->ofsSt, h->numSt, 4, b.size()) || !Fits(h->ofsTris, h->numTris, 12, b.size()) ||
      !Fits(h->ofsFrames, h->numFrames, h->frameSize, b.size()))
    return "a section lies past the end of the file";
  return {};
}

// GL wants one index per (position, texture coordinate) pair: the triangles give the
// indices, each new pair a vertex with its texture coordinate and the position it takes
// (`xyzOf`).
std::string ReadTriangles(const std::vector<std::uint8_t>& b, const Md2Header& h,
                          std::vector<std::uint16_t>& indices, std::vector<float>& uv,
                          std::vector<std::int32_t>& xyzOf) {
  // Maps a (position, texture coordinate) pair to the output vertex already made for it, so
  // triangles sharing a corner share the vertex.
  std::unordered_map<std::uint32_t, std::uint16_t> pairs;
  indices.reserve(static_cast<std::size_t>(h.numTris) * 3);
  for (std::int32_t t = 0; t < h.numTris; ++t) {
    const std::size_t at = static_cast<std::size_t>(h.ofsTris) + static_cast<std::size_t>(t) * 12;
    for (int k = 0; k < 3; ++k) {
      // A triangle record is three position indices followed, six bytes in, by three texture
      // coordinate indices.
      const std::int32_t xyz = Short(b, at + 2 * k), st = Short(b, at + 6 + 2 * k);
      if (xyz < 0 || xyz >= h.numXyz || st < 0 || st >= h.numSt)
        return "triangle " + std::to_string(t) + " names a vertex that is not there";
      // Since st is below 8192, no two pairs share a key: position 3 with coordinate 5 gives 3 *
      // 8192 + 5 = 24581. The largest key, 67108863, fits 32 bits.
      const std::uint32_t key = static_cast<std::uint32_t>(xyz) * VertexModel::kMaxVertices + st;
      // The candidate index is the next free vertex, and emplace keeps the old one if the pair is
      // known. At most 16384 * 3 = 49152 vertices can arise, so 16 bits are enough.
      auto [it, added] = pairs.emplace(key, static_cast<std::uint16_t>(xyzOf.size()));
      if (added) {
        xyzOf.push_back(xyz);
        const std::size_t sa = static_cast<std::size_t>(h.ofsSt) + static_cast<std::size_t>(st) * 4;
        // The half moves the coordinate to the middle of its texel: 0 on a skin 256 wide becomes
        // 0.5 / 256, about 0.002.
        uv.push_back((static_cast<float>(Short(b, sa)) + 0.5f) / static_cast<float>(h.skinW));
        uv.push_back((static_cast<float>(Short(b, sa + 2)) + 0.5f) / static_cast<float>(h.skinH));
      }
      indices.push_back(it->second);
    }
  }
  return {};
}

// Every frame's positions and normals, per vertex of the triangles' pairs.
std::string ReadFrames(const std::vector<std::uint8_t>& b, const Md2Header& h,
                       const std::vector<std::uint16_t>& indices,
                       const std::vector<std::int32_t>& xyzOf, std::vector<float>& positions,
                       std::vector<float>& normals) {
  // Frames are laid end to end with the same vertex order in each, which is the layout
  // VertexModel::Offset relies on. With 100 vertices, frame 2 starts at float 600.
  const std::size_t verts = xyzOf.size();
  positions.resize(verts * 3 * static_cast<std::size_t>(h.numFrames));
  normals.resize(positions.size());
  std::vector<Vector3> framePos(static_cast<std::size_t>(h.numXyz)), frameNrm(framePos.size());
  for (std::int32_t f = 0; f < h.numFrames; ++f) {
    const std::size_t at =
        static_cast<std::size_t>(h.ofsFrames) + static_cast<std::size_t>(f) * h.frameSize;
    float scale[3], move[3];
    for (int k = 0; k < 3; ++k) {
      scale[k] = Float(b, at + 4 * k);
      move[k] = Float(b, at + 12 + 4 * k);
      // These limits keep every decoded coordinate finite and within 255 * 1e4 + 1e6 = 3.55
      // million, so the sums and products for the normals stay in float range.
      if (!std::isfinite(scale[k]) || !std::isfinite(move[k]) || std::abs(scale[k]) > 1e4f ||
          std::abs(move[k]) > 1e6f)
        return "frame " + std::to_string(f) + " has no sound scale or offset";
    }
    for (std::int32_t v = 0; v < h.numXyz; ++v) {
      const std::size_t va = at + kFrameHeader + static_cast<std::size_t>(v) * 4;
      // Positions are packed as one byte per axis: byte 100 with scale 0.5 and offset -20 gives
      // 30. The fourth byte of the record is ignored, as normals are computed below.
      framePos[static_cast<std::size_t>(v)] =
          ToGame(b[va] * scale[0] + move[0], b[va + 1] * scale[1] + move[1],
                 b[va + 2] * scale[2] + move[2]);
      frameNrm[static_cast<std::size_t>(v)] = {};
    }
    // Normals from the faces round each position, weighted by their area; shared
    // positions on a texture seam get the same normal, so no crease shows there.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      // Indices name output vertices; xyzOf leads back to the file's positions, where the sums are
      // gathered.
      const std::int32_t a = xyzOf[indices[i]], c = xyzOf[indices[i + 1]],
                         d = xyzOf[indices[i + 2]];
      // The cross product is left unnormalised because its length is twice the triangle's area,
      // which provides the weighting. ToGame mirrors space, so changing that mapping can turn the
      // normals inside out.
      const Vector3 n = Vector3::Cross(
          framePos[static_cast<std::size_t>(c)] - framePos[static_cast<std::size_t>(a)],
          framePos[static_cast<std::size_t>(d)] - framePos[static_cast<std::size_t>(a)]);
      for (std::int32_t k : {a, c, d})
        frameNrm[static_cast<std::size_t>(k)] = frameNrm[static_cast<std::size_t>(k)] + n;
    }
    float* pos = &positions[static_cast<std::size_t>(f) * verts * 3];
    float* nrm = &normals[static_cast<std::size_t>(f) * verts * 3];
    for (std::size_t v = 0; v < verts; ++v) {
      const Vector3 p = framePos[static_cast<std::size_t>(xyzOf[v])];
      Vector3 n = frameNrm[static_cast<std::size_t>(xyzOf[v])];
      const float len = n.magnitude();
      // Faces without area, or faces that cancel out, leave no direction; up stands in and avoids
      // a division by zero.
      n = len > 1e-12f ? n / len : Vector3::up();
      pos[v * 3] = p.x, pos[v * 3 + 1] = p.y, pos[v * 3 + 2] = p.z;
      nrm[v * 3] = n.x, nrm[v * 3 + 1] = n.y, nrm[v * 3 + 2] = n.z;
    }
  }
  return {};
}

// The clip table: "name first last fps" per line, // starts a remark.
std::string ReadClips(std::string_view anm, std::int32_t numFrames,
                      std::vector<VertexModel::Clip>& clips) {
  std::istringstream lines{std::string(anm)};
  std::string line;
  // Blank and remark-only lines are counted too, so the number in a message matches the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (const std::size_t remark = line.find("//"); remark != std::string::npos)
      line.resize(remark);
    std::istringstream words(line);
    VertexModel::Clip c;
    if (!(words >> c.name)) continue;
    std::string rest;
    // Reading a fifth word must fail; extra text on a line is an error.
    if (!(words >> c.first >> c.last >> c.fps) || (words >> rest))
      return "clip table line " + std::to_string(number) + " is not 'name first last fps'";
    // `last` is inclusive, so a model of 40 frames allows at most 39. A rate of 0 is valid and
    // holds the first frame.
    if (c.first < 0 || c.last < c.first || c.last >= numFrames || !std::isfinite(c.fps) ||
        c.fps < 0 || c.fps > 1000)
      return "clip '" + c.name + "' plays frames the model does not have";
    clips.push_back(std::move(c));
  }
  return {};
}

// The attachment points of a tag file, one place per model frame.
std::string ReadTags(const std::vector<std::uint8_t>& tag, std::int32_t numFrames,
                     std::vector<VertexModel::Tag>& tags) {
  if (tag.size() < kTagHeader || std::memcmp(tag.data(), "JDP2", 4) != 0 || Int(tag, 4) != 1)
    return "the attachment file is not a version 1 tag file";
  const std::int32_t numTags = Int(tag, 8), tagFrames = Int(tag, 12);
  const std::int32_t ofsNames = Int(tag, 16), ofsTags = Int(tag, 20);
  if (numTags < 0 || numTags > VertexModel::kMaxTags) return "attachment count out of range";
  // Tag frames are looked up by model frame number, so the counts must agree.
  if (tagFrames != numFrames) return "the attachments have another frame count";
  if (!Fits(ofsNames, numTags, kNameLength, tag.size()) ||
      !Fits(ofsTags, std::int64_t{numTags} * tagFrames, 48, tag.size()))
    return "an attachment section lies past the end of the file";
  for (std::int32_t t = 0; t < numTags; ++t) {
    VertexModel::Tag out;
    const char* name = reinterpret_cast<const char*>(tag.data()) + ofsNames + t * kNameLength;
    // A name that fills all 64 bytes has no terminator, hence the bounded length.
    out.name.assign(name, strnlen(name, kNameLength));
    out.frames.resize(static_cast<std::size_t>(tagFrames));
    for (std::int32_t f = 0; f < tagFrames; ++f) {
      // Records run tag by tag, all frames of one before the next: with 40 frames, tag 1 at frame
      // 2 is record 42, 2016 bytes into the section.
      const std::size_t at =
          static_cast<std::size_t>(ofsTags) + (static_cast<std::size_t>(t) * tagFrames + f) * 48;
      float v[12];
      for (int k = 0; k < 12; ++k) {
        v[k] = Float(tag, at + 4 * k);
        if (!std::isfinite(v[k]) || std::abs(v[k]) > 1e6f)
          return "attachment '" + out.name + "' has no sound place";
      }
      // The file gives the axes and the origin in its own frame; turned into the
      // game's, an axis x of the tag space becomes the game's z, -y its x, z its y.
      const Vector3 ax = ToGame(v[0], v[1], v[2]), ay = ToGame(v[3], v[4], v[5]),
                    az = ToGame(v[6], v[7], v[8]), o = ToGame(v[9], v[10], v[11]);
      const Vector3 cols[4] = {-ay, az, ax, o};
      Matrix4x4& mat = out.frames[static_cast<std::size_t>(f)];
      // Fills the upper three rows only; the bottom row keeps what a new Matrix4x4 holds.
      for (int c = 0; c < 4; ++c) {
        mat.at(0, c) = cols[c].x;
        mat.at(1, c) = cols[c].y;
        mat.at(2, c) = cols[c].z;
      }
    }
    tags.push_back(std::move(out));
  }
  return {};
}

}  // namespace

std::shared_ptr<const VertexModel> VertexModel::Parse(const std::vector<std::uint8_t>& b,
                                                      std::string_view anm,
                                                      const std::vector<std::uint8_t>& tag,
                                                      std::string* error) {
  auto fail = [error](std::string why) {
    *error = std::move(why);
    return nullptr;
  };
  Md2Header h{};
  if (std::string why = ReadHeader(b, &h); !why.empty()) return fail(why);
  auto model = std::make_shared<VertexModel>();
  VertexModel& m = *model;
  m.frameCount_ = h.numFrames;
  // Filled by ReadTriangles and needed by ReadFrames, so those two cannot change places.
  std::vector<std::int32_t> xyzOf;
  if (std::string why = ReadTriangles(b, h, m.indices_, m.uv_, xyzOf); !why.empty())
    return fail(why);
  if (std::string why = ReadFrames(b, h, m.indices_, xyzOf, m.positions_, m.normals_); !why.empty())
    return fail(why);
  if (std::string why = ReadClips(anm, h.numFrames, m.clips_); !why.empty()) return fail(why);
  // Empty bytes mean that the model has no attachment file, which is not an error.
  if (!tag.empty())
    if (std::string why = ReadTags(tag, h.numFrames, m.tags_); !why.empty()) return fail(why);
  return model;
}

std::shared_ptr<const VertexModel> VertexModel::Load(const std::string& path, std::string* error) {
  // Held through reading and parsing, so two threads asking for the same model cannot both load
  // it; other loads wait meanwhile.
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const VertexModel>> loaded;
  std::lock_guard<std::mutex> hold(lock);
  // A hit does not look at the disk, so a file changed after its first load is not read again. The
  // key is the path as spelled.
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::vector<std::uint8_t> md2, anm, tag;
  if (!BoundedFile::ReadBytes(path, kMaxModelBytes, "model", &md2, error)) return nullptr;
  // The clip table and the attachment points are optional, but one that is there must read.
  const std::string stem = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
  if (BoundedFile::Present(stem + ".anm") &&
      !BoundedFile::ReadBytes(stem + ".anm", kMaxAnmBytes, "clip table", &anm, error))
    return nullptr;
  if (BoundedFile::Present(stem + ".tag") &&
      !BoundedFile::ReadBytes(stem + ".tag", kMaxTagBytes, "tag file", &tag, error))
    return nullptr;
  std::string why;
  auto model = Parse(md2, std::string_view(reinterpret_cast<const char*>(anm.data()), anm.size()),
                     tag, &why);
  if (!model) {
    *error = "model " + path + ": " + why;
    return nullptr;
  }
  // Reached only on success, so a failed load is tried again on the next call. The map's reference
  // keeps the model alive until the program ends.
  loaded.emplace(path, model);
  return model;
}

Vector3 VertexModel::PosedVertex(const Pose& pose, int v) const {
  // positions() clamps the frame, but `v` is not checked and must be below vertexCount().
  const auto at = [&](int frame) {
    const float* p = positions(frame) + static_cast<std::size_t>(v) * 3;
    return Vector3{p[0], p[1], p[2]};
  };
  const auto mix = [](const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; };
  // Each clip is blended first, then the two results are mixed. If the current clip gives 0 and 4
  // at blend 0.25, that is 1; with 3 from the outgoing clip and fade 0.5 the result is 2.
  return mix(mix(at(pose.from), at(pose.to), pose.blend),
             mix(at(pose.fadeFrom), at(pose.fadeTo), pose.fadeBlend), pose.fade);
}

}  // namespace dt
