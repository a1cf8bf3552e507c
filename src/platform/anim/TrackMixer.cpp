/*
 * Sums the weighted track values of several clips into one offset per child and writes it on top
 * of the child's own pose. A frame runs Begin, then Add for each clip, then End; Begin has to come
 * first because Bind resolves paths from root_. Clips that move the same child share one Target.
 * Targets stay in the list, so a child that no clip touches this frame gets a neutral offset in
 * End and returns to its base.
 */
#include "platform/anim/TrackMixer.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace dt {

// Paths are resolved on a clip's first use and the found transforms kept, so they must outlive the
// calls to End. A clip without tracks is bound too, with null tracks. The returned reference holds
// only until the next Bind, which may grow bindings_.
const TrackMixer::Binding& TrackMixer::Bind(const AnimationClip* clip) {
  for (const Binding& b : bindings_)
    if (b.clip == clip) return b;
  Binding b{clip, clip ? ClipTracks::For(*clip) : nullptr, {}};
  if (b.tracks)
    for (const ClipTracks::Track& t : b.tracks->tracks()) {
      Transform* found = t.path.empty() ? root_ : root_->Find(t.path);
      if (!found) {
        Log::Error("clip '" + clip->name() + "': no child '" + t.path + "' under '" +
                   root_->name() + "' for its track");
        // The -1 keeps targets in step with the clip's tracks, since Add uses one index for both.
        b.targets.push_back(-1);
        continue;
      }
      int index = -1;
      // With two targets for one child, each would take the other's write in End for a new base,
      // and the offsets would pile up frame after frame.
      for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].transform == found) index = static_cast<int>(i);
      if (index < 0) {
        index = static_cast<int>(targets_.size());
        targets_.push_back({found,
                            {},
                            {1, 1, 1},
                            Quaternion::identity(),
                            {},
                            {},
                            {},
                            {1, 1, 1},
                            Quaternion::identity(),
                            Quaternion::identity(),
                            false});
      }
      b.targets.push_back(index);
    }
  bindings_.push_back(std::move(b));
  return bindings_.back();
}

void TrackMixer::Begin(Transform& root) {
  root_ = &root;
  for (Target& t : targets_) {
    t.position = {};
    t.scale = {1, 1, 1};
    t.rotation = Quaternion::identity();
  }
}

void TrackMixer::Add(const AnimationClip* clip, float time, float weight) {
  if (!clip || weight <= 0) return;
  const Binding& b = Bind(clip);
  if (!b.tracks) return;
  const std::vector<ClipTracks::Track>& tracks = b.tracks->tracks();
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (b.targets[i] < 0) continue;
    Target& t = targets_[static_cast<std::size_t>(b.targets[i])];
    const ClipTracks::Track& track = tracks[i];
    t.position = t.position + ClipTracks::Sample(track.position, time, {}) * weight;
    // The angles are weighted before they become a quaternion: 90 degrees at weight 0.5 turns by
    // 45.
    const Vector3 euler = ClipTracks::Sample(track.rotation, time, {}) * weight;
    t.rotation = t.rotation * Quaternion::Euler(euler);
    const Vector3 s = ClipTracks::Sample(track.scale, time, {1, 1, 1});
    // Scale is weighted by its distance from 1, so a key of 3 at weight 0.5 gives 2, and several
    // clips multiply.
    t.scale = {t.scale.x * (1 + (s.x - 1) * weight), t.scale.y * (1 + (s.y - 1) * weight),
               t.scale.z * (1 + (s.z - 1) * weight)};
  }
}

void TrackMixer::End() {
  for (Target& t : targets_) {
    Transform& tr = *t.transform;
    // Position, scale and rotation are each tested on their own. If x was 5 and we wrote 7 with an
    // offset of 2, finding 7 gives base 5 again, while finding 10 makes 10 the base.
    Vector3 basePos = tr.localPosition(), baseScale = tr.localScale();
    Quaternion baseRot = tr.localRotation();
    // Unchanged since our last write: take our last offset back off.
    if (t.written && basePos == t.wrotePosition) basePos = basePos - t.lastPosition;
    if (t.written && baseScale == t.wroteScale && t.lastScale.x != 0 && t.lastScale.y != 0 &&
        t.lastScale.z != 0)
      baseScale = {baseScale.x / t.lastScale.x, baseScale.y / t.lastScale.y,
                   baseScale.z / t.lastScale.z};
    // The offset was multiplied in on the right, so its inverse has to go on the right as well.
    if (t.written && baseRot == t.wroteRotation)
      baseRot = baseRot * Quaternion::Inverse(t.lastRotation);
    t.wrotePosition = basePos + t.position;
    t.wroteRotation = baseRot * t.rotation;
    t.wroteScale = {baseScale.x * t.scale.x, baseScale.y * t.scale.y, baseScale.z * t.scale.z};
    tr.SetLocalPosition(t.wrotePosition);
    tr.SetLocalRotation(t.wroteRotation);
    tr.SetLocalScale(t.wroteScale);
    // Next frame's comparison is exact, so it needs the values the transform hands back, not those
    // passed in.
    t.wrotePosition = tr.localPosition();
    t.wroteRotation = tr.localRotation();
    t.wroteScale = tr.localScale();
    t.lastPosition = t.position;
    t.lastRotation = t.rotation;
    t.lastScale = t.scale;
    t.written = true;
  }
}

}  // namespace dt
