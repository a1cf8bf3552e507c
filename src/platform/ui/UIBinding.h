#pragma once
// A call bound in scene data to a widget event: "on click, call method M of component C on
// object O with argument A". Methods are those a component registers in its Describe;
// component "GameObject" offers SetActive(bool). UIEvent holds a widget's bindings (the
// scene field) and the listeners code adds.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

namespace dt {

class GameObject;

// Dynamic passes the event's own value (a slider's value, a toggle's state).
enum class BindingArg { None, Bool, Int, Float, String, Object, Dynamic };

template <>
struct EnumNames<BindingArg> {
  static std::vector<std::string> Get() {
    return {"None", "Bool", "Int", "Float", "String", "Object", "Dynamic"};
  }
};

struct UIBinding {
  Ref<GameObject> target;
  std::string component;  // registered class name; empty: the first component with the method
  std::string method;
  BindingArg argKind = BindingArg::None;
  bool boolArg = false;
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  Ref<GameObject> objectArg;

  // The argument this binding passes, given the event's own value.
  Value Argument(const Value& dynamic) const;
  // Makes the call. False, with one error line naming `where`, when the target, component
  // or method is missing or the method takes another kind of argument.
  bool Invoke(const Value& dynamic, const std::string& where) const;
  // What would go wrong with the call, checked when the scene loads: "" when the target has
  // the component and method and the method takes what the binding gives (`dynamic` is the
  // kind of the event's own value).
  std::string Check(Value::Kind dynamic) const;

  static void Describe(Meta<UIBinding>& m);

 private:
  // The fault of a call giving `given`, or "" with the component and method it reaches
  // (both null for GameObject.SetActive).
  std::string Fault(Value::Kind given, MethodId id, Component** comp,
                    const MethodInfo** method) const;
  mutable MethodId id_;  // interned on the first call
};

template <class... Args>
class UIEvent {
  static_assert(sizeof...(Args) <= 1);

 public:
  using Listener = std::function<void(Args...)>;

  std::vector<UIBinding> bindings;  // from scene data

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  // Removes the code listeners; scene bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Scene bindings first, in order, then code listeners. A failing binding is logged and
  // the rest still run. `where` names the event for error lines ("'Canvas/Play' onClick").
  void Invoke(const std::string& where, Args... args) const {
    Value dynamic;
    if constexpr (sizeof...(Args) == 1) dynamic = Value(args...);
    for (std::size_t i = 0; i < bindings.size(); ++i)
      bindings[i].Invoke(dynamic, where + "[" + std::to_string(i) + "]");
    // A copy: listeners may add or remove listeners.
    auto copy = listeners_;
    for (auto& l : copy) l.second(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

// Scene data sees a UIEvent as its list of bindings.
template <class... Args>
struct FieldTypeOf<UIEvent<Args...>> {
  static FieldType Make() {
    FieldType t = MakeFieldType(FieldKind::List, "list");
    t.element = TypeOf<UIBinding>();
    t.resize = [](void* e, std::size_t n) {
      static_cast<UIEvent<Args...>*>(e)->bindings.resize(n);
    };
    t.at = [](void* e, std::size_t i) -> void* {
      return &static_cast<UIEvent<Args...>*>(e)->bindings[i];
    };
    // Every binding must reach its call: a bad one stops the load instead of failing at
    // the first click.
    t.check = [](const void* e, std::string* why) {
      Value dynamic;
      if constexpr (sizeof...(Args) == 1) dynamic = Value(std::remove_cvref_t<Args>{}...);
      const auto& bindings = static_cast<const UIEvent<Args...>*>(e)->bindings;
      for (std::size_t i = 0; i < bindings.size(); ++i)
        if (std::string fault = bindings[i].Check(dynamic.kind()); !fault.empty()) {
          *why = "binding " + std::to_string(i) + ": " + fault;
          return false;
        }
      return true;
    };
    return t;
  }
};

}  // namespace dt
