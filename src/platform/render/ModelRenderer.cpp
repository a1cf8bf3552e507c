/*
 * Picks which frames of a vertex model to show from what the object's Animation or Animator is
 * playing, and places the models carried on its tags. Resolve loads the models and checks the clip
 * map once, on first demand. CurrentPose turns states into clips through ClipFor and clip times
 * into frame pairs through At, then keeps the outcome in lastClip_, lastLoop_ and lastPose_ so
 * that a pose can outlive its state. The Pose it returns goes into Attached, which keeps a carried
 * model in step with the body's frames.
 */
#include "platform/render/ModelRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dt {

void ModelClipData::Describe(Meta<ModelClipData>& m) {
  m.field("state", &ModelClipData::state);
  m.field("clip", &ModelClipData::clip);
  m.field("loop", &ModelClipData::loop);
  m.field("first", &ModelClipData::first);
  m.field("last", &ModelClipData::last);
  m.field("fps", &ModelClipData::fps);
}

void ModelAttachmentData::Describe(Meta<ModelAttachmentData>& m) {
  m.field("tag", &ModelAttachmentData::tag);
  m.field("model", &ModelAttachmentData::model);
  m.field("skin", &ModelAttachmentData::skin);
  m.field("scale", &ModelAttachmentData::scale);
}

void ModelRenderer::Describe(Meta<ModelRenderer>& m) {
  m.inherit<Renderer>();
  m.field("model", &ModelRenderer::model);
  m.field("skin", &ModelRenderer::skin);
  m.field("attachments", &ModelRenderer::attachments);
  m.field("scale", &ModelRenderer::scale);
  m.field("offset", &ModelRenderer::offset);
  m.field("clipMap", &ModelRenderer::clipMap);
  m.field("idleClip", &ModelRenderer::idleClip);
}
REGISTER_COMPONENT(ModelRenderer);

namespace {
std::shared_ptr<const VertexModel> LoadModel(const std::string& file, const std::string& owner) {
  if (file.empty()) return nullptr;
  std::string error;
  auto m = VertexModel::Load(AssetRegistry::Get().root() + "/" + file, &error);
  if (!m) Log::Error("ModelRenderer on '" + owner + "': " + error);
  return m;
}
}  // namespace

void ModelRenderer::Resolve() const {
  if (resolved_) return;
  // Set before the loading, so a file that fails is tried and logged once rather than on every
  // frame.
  resolved_ = true;
  body_ = LoadModel(model, gameObject().Path());
  animation_ = gameObject().GetComponent<Animation>();
  animator_ = gameObject().GetComponent<Animator>();
  if (!body_) return;
  carried_.resize(attachments.size());
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    const ModelAttachmentData& a = attachments[i];
    carried_[i] = {LoadModel(a.model, gameObject().Path()), body_->FindTag(a.tag)};
    if (!carried_[i].tag)
      Log::Error("ModelRenderer on '" + gameObject().Path() + "': " + model +
                 " has no attachment point '" + a.tag + "'");
  }
  // Sized once, before ClipFor hands out pointers into it; resizing later would leave lastClip_
  // and the cached clips dangling.
  ranges_.resize(clipMap.size());
  for (std::size_t i = 0; i < clipMap.size(); ++i) {
    const ModelClipData& c = clipMap[i];
    if (c.first < 0) {
      if (!body_->FindClip(c.clip))
        Log::Error("ModelRenderer on '" + gameObject().Path() + "': " + model + " has no clip '" +
                   c.clip + "' for state '" + c.state + "'");
      continue;
    }
    // The form !(fps >= 0) refuses NaN as well as a negative rate. A refused line keeps an empty
    // name in ranges_, which ClipFor takes as no clip.
    if (c.last < c.first || c.last >= body_->frameCount() || !(c.fps >= 0)) {
      Log::Error("ModelRenderer on '" + gameObject().Path() + "': the frames of state '" + c.state +
                 "' are not in " + model);
      continue;
    }
    ranges_[i] = {c.state, c.first, c.last, c.fps};
  }
}

const VertexModel* ModelRenderer::body() const {
  Resolve();
  return body_.get();
}

// The first map line for the state wins, and a state with no line is looked up as a clip name
// itself. In that case *loop is not written, so callers set it beforehand.
const VertexModel::Clip* ModelRenderer::ClipFor(const std::string& state, bool* loop) const {
  for (std::size_t i = 0; i < clipMap.size(); ++i)
    if (clipMap[i].state == state) {
      *loop = clipMap[i].loop;
      if (clipMap[i].first >= 0) return ranges_[i].name.empty() ? nullptr : &ranges_[i];
      return body_->FindClip(clipMap[i].clip);
    }
  return body_->FindClip(state);
}

ModelRenderer::Pose ModelRenderer::At(const VertexModel::Clip& c, float seconds, bool loop) {
  const int frames = c.last - c.first + 1;
  Pose p;
  // NaN, like zero or negative time, gives the first frame. With all four frame indices equal, the
  // blend factors no longer matter.
  if (frames <= 1 || c.fps <= 0 || !(seconds > 0)) {
    p.from = p.to = p.fadeFrom = p.fadeTo = c.first;
    return p;
  }
  float f = seconds * c.fps;
  if (loop)
    f = std::fmod(f, static_cast<float>(frames));  // the last frame blends back to the first
  else if (f >= static_cast<float>(frames - 1)) {
    p.from = p.to = p.fadeFrom = p.fadeTo = c.last;
    return p;
  }
  // For frames 40 to 49 at 10 fps, 0.95 s gives f = 9.5: a looping clip blends frame 49 halfway
  // into frame 40, while a non-looping one has already stopped on 49.
  const int whole = static_cast<int>(f);
  p.from = p.fadeFrom = c.first + whole;
  p.to = p.fadeTo = c.first + (whole + 1) % frames;
  p.blend = p.fadeBlend = f - static_cast<float>(whole);
  return p;
}

ModelRenderer::Pose ModelRenderer::CurrentPose() const {
  Resolve();
  if (!body_) return {};
  const VertexModel::Clip* clip = nullptr;
  bool loop = true;
  float seconds = 0;
  // The clip fading out while `clip` fades in, and its share of the pose.
  const VertexModel::Clip* outgoing = nullptr;
  bool outLoop = true;
  float outSeconds = 0, outShare = 0;
  if (animation_) {
    std::deque<AnimationState>& states = animation_->states();
    if (mappedStates_ != states.size()) {
      mapped_.clear();
      for (const AnimationState& s : states) {
        bool unused = true;
        mapped_.push_back({&s, ClipFor(s.name(), &unused)});
      }
      mappedStates_ = states.size();
    }
    // The state a fade is bringing in leads (a hit shows as it lands), else the strongest
    // one; the strongest other state still playing fades out under it.
    float best = -1, second = 0;
    const AnimationState* lead = nullptr;
    const AnimationState* trail = nullptr;
    const VertexModel::Clip* trailClip = nullptr;
    for (const Mapped& m : mapped_) {
      if (!m.state->enabled || !m.clip) continue;
      // Doubling the target weight puts a state fading in from 0.1 towards 1 (rank 2.1) ahead of
      // one fading out from 0.9 towards 0 (rank 0.9).
      const float rank = m.state->targetWeight() * 2 + m.state->weight;
      if (rank > best) {
        // The displaced lead becomes the trail if it is heavier than the one so far; its clip must
        // be copied before clip is overwritten below.
        if (lead && lead->weight > second) {
          second = lead->weight;
          trail = lead;
          trailClip = clip;
        }
        best = rank;
        lead = m.state;
        clip = m.clip;
      } else if (m.state->weight > second) {
        second = m.state->weight;
        trail = m.state;
        trailClip = m.clip;
      }
    }
    if (lead) {
      loop = lead->wrapMode() == WrapMode::Loop;
      seconds = lead->time;
      // Two states that share a clip are not mixed. A trail has a weight above 0, since second
      // starts at 0, so the division below has a positive divisor; weights 0.9 and 0.1 give
      // outShare 0.9.
      if (trail && trailClip != clip) {
        outgoing = trailClip;
        outLoop = trail->wrapMode() == WrapMode::Loop;
        outSeconds = trail->time;
        outShare = trail->weight / (trail->weight + std::max(lead->weight, 0.0f));
      }
    }
  } else if (animator_) {
    const std::string& name = animator_->GetCurrentStateName();
    if (name != animatorState_) {
      animatorState_ = name;
      animatorLoop_ = true;
      animatorClip_ = ClipFor(name, &animatorLoop_);
    }
    clip = animatorClip_;
    loop = animatorLoop_;
    seconds = animator_->GetCurrentStateNormalizedTime() * animator_->GetCurrentStateLength();
    if (animator_->IsInTransition()) {
      const std::string& next = animator_->GetNextStateName();
      if (next != animatorNext_) {
        animatorNext_ = next;
        animatorNextLoop_ = true;
        animatorNextClip_ = ClipFor(next, &animatorNextLoop_);
      }
      // The target leads and the state being left fades out under it.
      if (animatorNextClip_ && animatorNextClip_ != clip) {
        // The current clip moves to outgoing before it is replaced. If it is null, the target
        // shows without a fade. At progress 0.25 the old clip keeps a share of 0.75.
        outgoing = clip;
        outLoop = loop;
        outSeconds = seconds;
        outShare = 1 - animator_->GetTransitionProgress();
        clip = animatorNextClip_;
        loop = animatorNextLoop_;
        seconds = animator_->GetNextStateTime();
      }
    }
  }
  if (clip) {
    lastClip_ = clip;
    lastLoop_ = loop;
    lastPose_ = At(*clip, seconds, loop);
    if (outgoing && outShare > 0) {
      const Pose out = At(*outgoing, outSeconds, outLoop);
      lastPose_.fadeFrom = out.from;
      lastPose_.fadeTo = out.to;
      lastPose_.fadeBlend = out.blend;
      lastPose_.fade = std::min(outShare, 1.0f);
    }
    return lastPose_;
  }
  // Nothing plays: a clip that ran out stays on its end, as a fallen body does.
  if (lastClip_ && !lastLoop_) return At(*lastClip_, 1e9f, false);
  // A looping clip freezes in its last computed pose, fade included. The idle clip is reached only
  // if no clip has played yet.
  if (lastClip_) return lastPose_;
  if (const VertexModel::Clip* idle = body_->FindClip(idleClip)) return At(*idle, 0, true);
  return {};
}

const VertexModel::Clip* ModelRenderer::currentClip() const {
  // Called for its side effect of bringing lastClip_ up to date; the idle clip is not recorded
  // there, so it yields null.
  CurrentPose();
  return lastClip_;
}

Matrix4x4 ModelRenderer::ModelMatrix() const {
  return transform().localToWorldMatrix() *
         Matrix4x4::TRS(offset, Quaternion::identity(), Vector3{scale, scale, scale});
}

const VertexModel* ModelRenderer::Attached(std::size_t i, const Pose& pose,
                                           Matrix4x4* world) const {
  Resolve();
  if (i >= carried_.size() || !carried_[i].model || !carried_[i].tag) return nullptr;
  const std::vector<Matrix4x4>& frames = carried_[i].tag->frames;
  const auto at = [&frames](int f) -> const Matrix4x4& {
    return frames[static_cast<std::size_t>(f)];
  };
  const Matrix4x4 &a = at(pose.from), &b = at(pose.to), &c = at(pose.fadeFrom),
                  &d = at(pose.fadeTo);
  // Nearby frames of a point blend close enough to a turn for what rides on it.
  Matrix4x4 tag;
  // Each half blends its own frame pair, then fade mixes the two: 0 is all incoming, 1 all
  // outgoing.
  for (int k = 0; k < 16; ++k) {
    const float in = a.m[k] + (b.m[k] - a.m[k]) * pose.blend;
    const float out = c.m[k] + (d.m[k] - c.m[k]) * pose.fadeBlend;
    tag.m[k] = in + (out - in) * pose.fade;
  }
  // The attached model is scaled by s and then by the body's scale too: 0.5 on a body at 0.04
  // gives 0.02.
  const float s = attachments[i].scale;
  *world = ModelMatrix() * tag * Matrix4x4::TRS({}, Quaternion::identity(), Vector3{s, s, s});
  return carried_[i].model.get();
}

}  // namespace dt
