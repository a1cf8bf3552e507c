#pragma once
// Each component class (and each plain record it holds) describes itself once: its fields
// by name and type, for the scene loader; its methods by name, for named messages,
// delayed calls and UI bindings. Descriptions are built on first use.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace dt {

class Component;
class GameObject;
class Transform;
struct ClassInfo;

// Interned method name: compare ids, not strings, on the hot path.
class MethodId {
 public:
  MethodId() = default;
  static MethodId Of(std::string_view name);
  std::uint32_t value() const { return id_; }
  const std::string& name() const;
  bool valid() const { return id_ != 0; }
  bool operator==(const MethodId&) const = default;

 private:
  explicit MethodId(std::uint32_t id) : id_(id) {}
  std::uint32_t id_ = 0;
};

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Quaternion,
  Color,
  ObjectRef,
  Asset,
  Struct,
  Enum,
  List
};

struct FieldType {
  FieldKind kind;
  std::string typeName;  // for messages: "float", "Ref<Transform>", ...
  // ObjectRef: picks the target on the referenced object (component by name if given).
  Object* (*pickTarget)(GameObject* go, std::string_view component) = nullptr;
  void (*assignRef)(void* field, Object* target) = nullptr;
  // Asset: the asset type name required and how to store the pointer.
  const char* assetType = nullptr;
  void (*assignAsset)(void* field, const Asset* asset) = nullptr;
  // Struct: its description.
  const ClassInfo* (*structInfo)() = nullptr;
  // Enum: member names in order (values 0..n-1); empty when only numbers are accepted.
  std::vector<std::string> enumNames;
  void (*assignEnum)(void* field, int value) = nullptr;
  // List: element type and element access.
  const FieldType* element = nullptr;
  void (*resize)(void* list, std::size_t n) = nullptr;
  void* (*at)(void* list, std::size_t i) = nullptr;
  // Optional: checked once the file's objects are built and its references resolved (a UI
  // binding's target must offer the method it calls). False with the fault in `why`.
  bool (*check)(const void* field, std::string* why) = nullptr;
};

inline FieldType MakeFieldType(FieldKind kind, std::string name) {
  FieldType t{};
  t.kind = kind;
  t.typeName = std::move(name);
  return t;
}

struct FieldInfo {
  std::string name;
  const FieldType* type;
  std::function<void*(void* self)> address;  // self: Component* for components, T* for records
};

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct MethodInfo {
  MethodId id;
  ArgKind arg = ArgKind::None;
  std::function<void(Component*, const Value&)> invoke;
};

struct ClassInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;  // few per class: a linear scan over ids is fastest
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(MethodId id) const {
    for (const auto& m : methods)
      if (m.id == id) return &m;
    return nullptr;
  }
};

template <class T>
const ClassInfo& ClassInfoOf();

template <class F, class = void>
struct FieldTypeOf;

template <class F>
const FieldType* TypeOf() {
  static const FieldType type = FieldTypeOf<F>::Make();
  return &type;
}

// Enums may name their members for scene data: specialise EnumNames<E>.
template <class E>
struct EnumNames {
  static std::vector<std::string> Get() { return {}; }
};

template <class T>
class Meta {
 public:
  explicit Meta(ClassInfo& info) : info_(info) {}

  template <class C, class F>
  Meta& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back({std::move(name), TypeOf<F>(),
                            [member](void* self) -> void* { return &(Self(self)->*member); }});
    return *this;
  }

  template <class C>
  Meta& message(std::string_view name, void (C::*fn)()) {
    return add(name, ArgKind::None, [fn](Component* c, const Value&) { (Cast(c)->*fn)(); });
  }
  template <class C>
  Meta& message(std::string_view name, void (C::*fn)(bool)) {
    return add(name, ArgKind::Bool,
               [fn](Component* c, const Value& v) { (Cast(c)->*fn)(v.AsBool()); });
  }
  template <class C>
  Meta& message(std::string_view name, void (C::*fn)(int)) {
    return add(name, ArgKind::Int,
               [fn](Component* c, const Value& v) { (Cast(c)->*fn)(v.AsInt()); });
  }
  template <class C>
  Meta& message(std::string_view name, void (C::*fn)(float)) {
    return add(name, ArgKind::Float,
               [fn](Component* c, const Value& v) { (Cast(c)->*fn)(v.AsFloat()); });
  }
  template <class C>
  Meta& message(std::string_view name, void (C::*fn)(const std::string&)) {
    return add(name, ArgKind::String,
               [fn](Component* c, const Value& v) { (Cast(c)->*fn)(v.AsString()); });
  }
  template <class C>
  Meta& message(std::string_view name, void (C::*fn)(GameObject*)) {
    return add(name, ArgKind::Object,
               [fn](Component* c, const Value& v) { (Cast(c)->*fn)(v.AsObject()); });
  }
  // Methods callable by name (UI bindings, Invoke) are registered the same way.
  template <class Fn>
  Meta& method(std::string_view name, Fn fn) {
    return message(name, fn);
  }

  // Copies the description of a base class (fields and methods).
  template <class Base>
  Meta& inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const ClassInfo& b = ClassInfoOf<Base>();
    info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
    info_.methods.insert(info_.methods.end(), b.methods.begin(), b.methods.end());
    return *this;
  }

 private:
  static T* Self(void* self) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(static_cast<Component*>(self));
    else
      return static_cast<T*>(self);
  }
  static T* Cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);
    else
      return nullptr;
  }
  Meta& add(std::string_view name, ArgKind arg, std::function<void(Component*, const Value&)> f) {
    MethodId id = MethodId::Of(name);
    for (auto& m : info_.methods)
      if (m.id == id) {  // a derived class overrides the base's method of the same name
        m = {id, arg, std::move(f)};
        return *this;
      }
    info_.methods.push_back({id, arg, std::move(f)});
    return *this;
  }
  ClassInfo& info_;
};

template <class T>
const ClassInfo& ClassInfoOf() {
  static const ClassInfo info = [] {
    ClassInfo ci;
    Meta<T> m(ci);
    T::Describe(m);
    return ci;
  }();
  return info;
}

// --- field types -------------------------------------------------------------------------

template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, bool>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Bool, "bool"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, int>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Int, "int"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, float>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Float, "float"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, std::string>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::String, "string"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, Vector2>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Vector2, "Vector2"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, Vector3>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Vector3, "Vector3"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, Quaternion>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Quaternion, "Quaternion"); }
};
template <class F>
struct FieldTypeOf<F, std::enable_if_t<std::is_same_v<F, Color>>> {
  static FieldType Make() { return MakeFieldType(FieldKind::Color, "Color"); }
};
template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType Make() {
    FieldType t = MakeFieldType(FieldKind::Enum, "enum");
    t.enumNames = EnumNames<E>::Get();
    t.assignEnum = [](void* f, int v) { *static_cast<E*>(f) = static_cast<E>(v); };
    return t;
  }
};

namespace detail {
Object* PickGameObject(GameObject* go, std::string_view component);
Object* PickTransform(GameObject* go, std::string_view component);
// Finds the component named `component` (or, if empty, the first one accepted by `accept`).
Object* PickComponent(GameObject* go, std::string_view component, bool (*accept)(Component*));
}  // namespace detail

template <class T>
struct FieldTypeOf<Ref<T>> {
  static FieldType Make() {
    FieldType t = MakeFieldType(FieldKind::ObjectRef, "Ref");
    if constexpr (std::is_same_v<T, GameObject>) {
      t.pickTarget = &detail::PickGameObject;
    } else if constexpr (std::is_same_v<T, Transform>) {
      t.pickTarget = &detail::PickTransform;
    } else {
      t.pickTarget = [](GameObject* go, std::string_view component) -> Object* {
        return detail::PickComponent(go, component,
                                     [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
      };
    }
    t.assignRef = [](void* f, Object* target) {
      if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>)
        *static_cast<Ref<T>*>(f) = static_cast<T*>(target);
      else
        *static_cast<Ref<T>*>(f) = dynamic_cast<T*>(static_cast<Component*>(target));
    };
    return t;
  }
};

template <class A>
struct FieldTypeOf<const A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static FieldType Make() {
    FieldType t = MakeFieldType(FieldKind::Asset, A::kType);
    t.assetType = A::kType;
    t.assignAsset = [](void* f, const Asset* a) {
      *static_cast<const A**>(f) = static_cast<const A*>(a);
    };
    return t;
  }
};

template <class E>
struct FieldTypeOf<std::vector<E>> {
  static FieldType Make() {
    FieldType t = MakeFieldType(FieldKind::List, "list");
    t.element = TypeOf<E>();
    t.resize = [](void* l, std::size_t n) { static_cast<std::vector<E>*>(l)->resize(n); };
    t.at = [](void* l, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; };
    return t;
  }
};

template <class S>
concept DescribedRecord =
    std::is_class_v<S> && !std::is_base_of_v<Component, S> && requires(Meta<S> & m) {
  S::Describe(m);
};

template <class S>
struct FieldTypeOf<S, std::enable_if_t<DescribedRecord<S>>> {
  static FieldType Make() {
    FieldType t = MakeFieldType(FieldKind::Struct, "record");
    t.structInfo = [] { return &ClassInfoOf<S>(); };
    return t;
  }
};

// --- component registry --------------------------------------------------------------------

struct ComponentClass {
  std::string name;
  const ClassInfo* (*info)();
  Component* (*create)(GameObject& go);
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  void Register(ComponentClass c);
  const ComponentClass* Find(std::string_view name) const;
  // The registered class name of a live component, or "" for unregistered ones.
  static std::string_view NameOf(const Component* c);

 private:
  std::unordered_map<std::string, ComponentClass> classes_;
};

}  // namespace dt

#define DT_CONCAT2(a, b) a##b
#define DT_CONCAT(a, b) DT_CONCAT2(a, b)

// Registers a component class under its own name for scene files and calls by name.
#define REGISTER_COMPONENT(T)                                                              \
  static const bool DT_CONCAT(dtRegistered_, __LINE__) = [] {                              \
    ::dt::ComponentRegistry::Get().Register(                                               \
        {#T, [] { return &::dt::ClassInfoOf<T>(); },                                       \
         [](::dt::GameObject& go) -> ::dt::Component* { return &go.AddComponent<T>(); }}); \
    return true;                                                                           \
  }()

// REGISTER_COMPONENT needs the complete GameObject; pulling it in here lets a component
// source include only this header.
#include "platform/core/GameObject.h"
