#pragma once
// A scene object: name, tag, layer, active flag, a transform and owned components.
// Objects are created and owned by the World; hold them through Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace dt {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  // Tag and layer changes are told to the transform's change listener (physics re-pairs).
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating runs creation and enable hooks down the hierarchy; deactivating runs
  // disable hooks and ends the sequences of every object that leaves the active hierarchy.
  void SetActive(bool value);
  bool destroyed() const { return destroyed_; }

  // Adds a component; on an active object its creation and enable hooks run at once.
  template <class T>
  T& AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>();
    T& c = *owned;
    Attach(std::move(owned), &ClassInfoOf<T>(), HookMaskOf<T>());
    return c;
  }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& c : components_)
        if (!c->destroyed_)
          if (T* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Searches this object, then its children depth first (active ones unless asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Searches this object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* GetComponentByName(std::string_view className) const;

  // --- named messages ---
  // Calls `method` on every component of this object that has it (enabled or not).
  // Inactive objects receive nothing. Returns whether any component answered.
  bool SendMessage(MethodId method, const Value& arg = {},
                   SendMessageOptions opt = SendMessageOptions::RequireReceiver);
  bool SendMessage(std::string_view method, const Value& arg = {},
                   SendMessageOptions opt = SendMessageOptions::RequireReceiver);
  // This object and its ancestors.
  bool SendMessageUpwards(std::string_view method, const Value& arg = {},
                          SendMessageOptions opt = SendMessageOptions::RequireReceiver);
  // This object and its active descendants.
  bool BroadcastMessage(std::string_view method, const Value& arg = {},
                        SendMessageOptions opt = SendMessageOptions::RequireReceiver);

  // "Root/Child/Object", for error messages.
  std::string Path() const;
  std::uint64_t creationOrder() const { return order_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c, const ClassInfo* info, std::uint32_t hooks);
  void OnParentChanged();
  void RefreshActive();
  int Deliver(MethodId method, const Value& arg);
  int BroadcastDeliver(MethodId method, const Value& arg);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children())
      c->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world once the object joins the scene
  bool destroyed_ = false;
  bool inScene_ = false;
  std::uint64_t order_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace dt
