#pragma once
// Draws a vertex-animated model (see VertexModel) with the object's transform, posed by
// the clips its object's Animation or Animator plays: each state name maps to one of the
// model's clips in the template's data, so the game keeps its own clip names, lengths,
// loops and fades while the model shows its own frames. A state that ends without looping
// holds the clip's last frame (a body stays where it fell). Attached models (a head, the gun
// in the hand) ride on the body's attachment points and move with its frames.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/VertexModel.h"

namespace dt {

class Animation;
class AnimationState;
class Animator;

// One line of a template's clip map: the game's state name and the model's clip name, or a
// range of the model's frames of its own (`first` from 0) where the model has no such clip.
struct ModelClipData {
  std::string state;
  std::string clip;
  bool loop = true;  // for Animator states, which carry no wrap mode of their own
  int first = -1, last = -1;
  float fps = 0;
  static void Describe(Meta<ModelClipData>& m);
};

// A model carried on one of the body's attachment points ("tag_head", "tag_rweapon").
struct ModelAttachmentData {
  std::string tag;
  std::string model;  // md2 file under data/
  std::string skin;
  float scale = 1;  // of the attached model against the body's units
  static void Describe(Meta<ModelAttachmentData>& m);
};

class ModelRenderer : public Renderer {
 public:
  // --- scene data ---
  std::string model;  // md2 file under data/
  std::string skin;   // its picture under data/
  std::vector<ModelAttachmentData> attachments;
  float scale = 0.04f;  // metres per model unit
  Vector3 offset;       // the model's origin in the object's local space (metres)
  std::vector<ModelClipData> clipMap;
  std::string idleClip;  // shown when no state plays and none held a pose

  static void Describe(Meta<ModelRenderer>& m);

  using Pose = VertexModel::Pose;
  // The body's pose now (advances nothing; the animation components have already run). While
  // the animation components cross-fade, the incoming clip's frames come first and the
  // outgoing clip's pose is mixed over them by its remaining share.
  Pose CurrentPose() const;
  // The model clip the pose comes from, or nullptr.
  const VertexModel::Clip* currentClip() const;
  // Model units to world, with scale and offset.
  Matrix4x4 ModelMatrix() const;
  // Attachment `i`'s model units to world for a body pose (its point blended like the
  // frames); its model, nullptr when it did not load or the body lacks the point.
  const VertexModel* Attached(std::size_t i, const Pose& pose, Matrix4x4* world) const;

  // The loaded model; nullptr when its file is damaged (reported once).
  const VertexModel* body() const;

 private:
  struct Mapped {
    const AnimationState* state;
    const VertexModel::Clip* clip;
  };
  void Resolve() const;
  const VertexModel::Clip* ClipFor(const std::string& state, bool* loop) const;
  static Pose At(const VertexModel::Clip& c, float seconds, bool loop);

  struct Carried {
    std::shared_ptr<const VertexModel> model;
    const VertexModel::Tag* tag = nullptr;
  };
  mutable std::shared_ptr<const VertexModel> body_;
  mutable std::vector<Carried> carried_;
  mutable std::vector<VertexModel::Clip> ranges_;  // one per clip map line, used when first >= 0
  mutable bool resolved_ = false;
  mutable Animation* animation_ = nullptr;
  mutable Animator* animator_ = nullptr;
  mutable std::vector<Mapped> mapped_;  // per Animation state, built on first use
  mutable std::size_t mappedStates_ = 0;
  // The Animator state last seen and its clip: the name is looked up once per change.
  mutable std::string animatorState_;
  mutable const VertexModel::Clip* animatorClip_ = nullptr;
  mutable bool animatorLoop_ = true;
  // What the last playing state showed, held once it ends.
  mutable const VertexModel::Clip* lastClip_ = nullptr;
  mutable bool lastLoop_ = true;
  mutable Pose lastPose_;
  // The Animator's transition target last seen and its clip, looked up once per change.
  mutable std::string animatorNext_;
  mutable const VertexModel::Clip* animatorNextClip_ = nullptr;
  mutable bool animatorNextLoop_ = true;
};

}  // namespace dt
