#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world pose
// derived on demand and cached until something above it moves.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dt {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() = default;

  // --- local pose ---
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  // --- world pose ---
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // Turns the object so its forward axis points along `dir`.
  void SetForward(const Vector3& dir) { SetRotation(Quaternion::LookRotation(dir)); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
  }
  Vector3 TransformVector(const Vector3& v) const {
    return rotation() * Vector3::Scale(lossyScale(), v);
  }
  Matrix4x4 localToWorldMatrix() const;

  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& eulerDeg, Space space = Space::Self);
  void Rotate(const Vector3& axis, float deg, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float deg);
  void LookAt(const Vector3& target, const Vector3& up = Vector3::up());
  void LookAt(const Transform& target, const Vector3& up = Vector3::up()) {
    LookAt(target.position(), up);
  }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Re-parents; with keepWorldPose the object stays where it is in the world.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;

  // Changes whenever the world pose may have changed (physics syncs on it).
  std::uint64_t changeStamp() const { return changeStamp_; }

  // Hears that the world pose, or the object's layer or tag, may have changed: once, until
  // it re-arms the notice. Physics listens so that it visits only what moved.
  class ChangeListener {
   public:
    virtual void TransformChanged(Transform& t) = 0;

   protected:
    ~ChangeListener() = default;
  };
  void SetChangeListener(ChangeListener* listener) {
    listener_ = listener;
    noticed_ = false;
  }
  ChangeListener* changeListener() const { return listener_; }
  void RearmChangeNotice() { noticed_ = false; }
  void NotifyChange() {
    if (!listener_ || noticed_) return;
    noticed_ = true;
    listener_->TransformChanged(*this);
  }

 private:
  friend class World;
  void MarkDirty();
  void UpdateWorld() const;

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t changeStamp_ = 1;
  ChangeListener* listener_ = nullptr;
  bool noticed_ = false;

  mutable bool dirty_ = true;
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
};

}  // namespace dt
