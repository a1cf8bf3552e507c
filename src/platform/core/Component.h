#pragma once
// Base of every component. The world calls the hooks below; override the ones you need
// (overrides must be public). A disabled component gets no per-frame, fixed or late step.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Value.h"

namespace dt {

class GameObject;
class Transform;
class Collider;
class Rigidbody;
class World;
struct Time;
struct Collision;
struct ControllerColliderHit;
class MethodId;
struct ClassInfo;
template <class T>
class Meta;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// Which hooks a class overrides, so the world only schedules what exists.
enum HookBits : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  // The frame timing of the world this component runs in.
  Time& worldTime() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  // --- hooks ---
  // Runs as the component is built from scene data, even on an inactive object.
  virtual void OnLoad() {}
  // Creation hook: once, when the object is first active in the hierarchy.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
  virtual void OnParticleCollision(GameObject& /*other*/) {}

  // --- timed sequences (end when the object is deactivated or destroyed) ---
  void StartSequence(Sequence sequence);
  void StartSequence(std::string_view name, Sequence sequence);
  void StopSequence(std::string_view name);
  void StopAllSequences();
  // Number of this component's sequences still running (tests, debugging).
  int RunningSequences() const;

  // --- delayed calls by registered method name, in scaled time ---
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // --- named messages to this component's object ---
  void SendMessage(std::string_view method, const Value& arg = {},
                   SendMessageOptions opt = SendMessageOptions::RequireReceiver);
  void SendMessageUpwards(std::string_view method, const Value& arg = {},
                          SendMessageOptions opt = SendMessageOptions::RequireReceiver);
  void BroadcastMessage(std::string_view method, const Value& arg = {},
                        SendMessageOptions opt = SendMessageOptions::RequireReceiver);

  // Calls one of this component's registered methods by name. False if it has none.
  bool CallMethod(MethodId id, const Value& arg);

  // The class description (fields, methods), empty for unregistered classes.
  const ClassInfo& classInfo() const { return *classInfo_; }
  std::uint32_t hooks() const { return hooks_; }
  bool destroyed() const { return destroyed_; }

  template <class M>
  static void Describe(M&) {}

  // Awaitables, so sequences inside components read `co_await Wait(1)`.
  static auto Wait(float s) { return dt::Wait(s); }
  static auto WaitRealtime(float s) { return dt::WaitRealtime(s); }
  static auto NextFrame() { return dt::NextFrame(); }
  static auto EndOfFrame() { return dt::EndOfFrame(); }
  static auto NextFixedStep() { return dt::NextFixedStep(); }
  static auto WaitUntil(std::function<bool()> p) { return dt::WaitUntil(std::move(p)); }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  const ClassInfo* classInfo_ = nullptr;
  std::uint32_t hooks_ = 0;
  std::uint64_t order_ = 0;  // creation order: per-frame steps follow it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyed_ = false;
  bool scheduled_ = false;
};

// Components with an enabled switch in data; the same as Component here.
class Behaviour : public Component {
 protected:
  Behaviour() = default;
};

template <class T>
std::uint32_t HookMaskOf() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
    m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
    m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
    m |= kHookLateUpdate;
  return m;
}

}  // namespace dt
