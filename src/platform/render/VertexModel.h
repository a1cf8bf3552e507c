#pragma once
// A vertex-animated model read from the md2 format: every frame is a whole set of vertex
// positions, and a clip is a range of frames played at its own rate (from the .anm table
// beside the file). Attachment points (the .tag file beside it) give a place and turn per
// frame, for a head or a gun held in the hand. Read once per file and shared; everything is
// turned into the game's axes (+y up, +z forward) on load, in the file's own units.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace dt {

class VertexModel {
 public:
  struct Clip {
    std::string name;
    int first = 0, last = 0;  // frames, both played
    float fps = 0;            // 0: holds its first frame
  };
  // What a draw shows: frames `from` and `to` blended by `blend` (0: `from`), and while a
  // cross-fade runs, the outgoing clip's two frames mixed over that by their share `fade`
  // (0: none of them, 1: all of them).
  struct Pose {
    int from = 0, to = 0;
    float blend = 0;
    int fadeFrom = 0, fadeTo = 0;
    float fadeBlend = 0;
    float fade = 0;
  };
  struct Tag {
    std::string name;
    std::vector<Matrix4x4> frames;  // tag space to model space, one per model frame
  };

  // Largest counts a file may declare; the game's models are far below them.
  static constexpr int kMaxVertices = 8192, kMaxTriangles = 16384, kMaxFrames = 2048, kMaxTags = 16;

  // The model at `path` with the .anm and .tag files of the same name when they are there;
  // nullptr and one message naming the file when any of them is damaged.
  static std::shared_ptr<const VertexModel> Load(const std::string& path, std::string* error);
  // The same from bytes in memory; `anm` and `tag` may be empty.
  static std::shared_ptr<const VertexModel> Parse(const std::vector<std::uint8_t>& md2,
                                                  std::string_view anm,
                                                  const std::vector<std::uint8_t>& tag,
                                                  std::string* error);

  int frameCount() const { return frameCount_; }
  int vertexCount() const { return static_cast<int>(uv_.size() / 2); }
  // Per frame, vertexCount() positions and as many normals, x y z each.
  const float* positions(int frame) const { return &positions_[Offset(frame)]; }
  const float* normals(int frame) const { return &normals_[Offset(frame)]; }
  const std::vector<float>& allPositions() const { return positions_; }
  const std::vector<float>& allNormals() const { return normals_; }
  const std::vector<float>& uv() const { return uv_; }  // 0..1, v down the skin
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  const std::vector<Clip>& clips() const { return clips_; }
  const Clip* FindClip(std::string_view name) const;
  const Tag* FindTag(std::string_view name) const;
  // Vertex `v` of the model in `pose`, mixed as the renderer mixes it.
  Vector3 PosedVertex(const Pose& pose, int v) const;
  // The lowest and highest corner of a frame's vertices.
  void Bounds(int frame, Vector3* lo, Vector3* hi) const;

 private:
  std::size_t Offset(int frame) const {
    return static_cast<std::size_t>(Mathf::Clamp(frame, 0, frameCount_ - 1)) *
           static_cast<std::size_t>(vertexCount()) * 3;
  }
  int frameCount_ = 0;
  std::vector<float> positions_, normals_, uv_;
  std::vector<std::uint16_t> indices_;
  std::vector<Clip> clips_;
  std::vector<Tag> tags_;
};

}  // namespace dt
