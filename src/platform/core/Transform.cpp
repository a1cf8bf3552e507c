/*
 * Stores local poses and derives world poses from them through the parent chain. Setters end in
 * MarkDirty, which flags and stamps the whole subtree and notifies listeners; getters call
 * UpdateWorld, which recomputes a flagged node after its ancestors. World-space setters convert
 * into the parent's space and store local values. Two rules hold this together: everything below a
 * dirty node is dirty, and the hierarchy has no cycles, since upward walks end at a null parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace dt {
namespace {
// One counter serves all transforms, so no two changes share a stamp; the first is 2, above the
// initial changeStamp_ of 1.
std::uint64_t NextStamp() {
  static std::uint64_t stamp = 1;
  return ++stamp;
}
}  // namespace

void Transform::MarkDirty() {
  changeStamp_ = NextStamp();
  NotifyChange();
  if (dirty_) {
    // Descendants of a dirty node are dirty already; only their stamps move on.
    for (Transform* c : children_) c->MarkDirty();
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    // Brings the parent's cache up to date first; the recursion stops at the nearest clean
    // ancestor.
    parent_->UpdateWorld();
    worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    // With an unrotated parent at (10,0,0) and scale 2, local (1,0,0) becomes 10 + 2 * 1 = 12 on
    // x.
    worldPosition_ = parent_->worldPosition_ +
                     parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = r.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Solves parent * local = world for local, hence the inverse on the left.
void Transform::SetRotation(const Quaternion& r) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (Quaternion::Inverse(parent_->rotation()) * r).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = r.normalized();
  }
  // One call after both writes, so the subtree is walked and stamped once instead of twice.
  MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  UpdateWorld();
  Vector3 local = Quaternion::Inverse(worldRotation_) * (p - worldPosition_);
  // An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(local.x, worldScale_.x), safeDiv(local.y, worldScale_.y),
          safeDiv(local.z, worldScale_.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return Matrix4x4::TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::Translate(const Vector3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::Rotate(const Vector3& eulerDeg, Space space) {
  Quaternion q = Quaternion::Euler(eulerDeg);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float deg, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(deg, axis));
  else
    SetRotation(Quaternion::AngleAxis(deg, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float deg) {
  Quaternion q = Quaternion::AngleAxis(deg, axis);
  Vector3 p = point + q * (position() - point);
  SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read while the old parent is still linked, since the getters go through it.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // World scale 4 under a new parent of scale 2 gives local scale 2. Without keepWorldPose the
  // local values stay and are reinterpreted under the new parent.
  if (keepWorldPose) {
    if (parent_) {
      Vector3 ps = parent_->lossyScale();
      auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
      localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Without keepWorldPose the new parent may still be dirty, and nothing below a dirty node may
  // stay clean.
  MarkDirty();
  gameObject().OnParentChanged();
}

// Looks at direct children only at each step and takes the first match: "Arm/Hand" finds Arm among
// the children, then Hand among Arm's. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// True for the transform itself too, not just for its descendants.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace dt
