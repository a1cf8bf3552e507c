/*
 * Turns a binding from scene data into a method call on a live object. Invoke finds the target,
 * picks the argument, looks up the component and its method, compares argument kinds and only then
 * calls. Each failed step logs one line and returns false before anything on the target has been
 * called.
 */
#include "platform/ui/UIBinding.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dt {

namespace {

const char* KindName(Value::Kind k) {
  switch (k) {
    case Value::Kind::None:
      return "no argument";
    case Value::Kind::Bool:
      return "a bool";
    case Value::Kind::Int:
      return "an int";
    case Value::Kind::Float:
      return "a float";
    case Value::Kind::String:
      return "a string";
    case Value::Kind::Object:
      return "an object";
  }
  return "?";
}

// Maps a method's declared argument kind to the kind a Value carries, so that Invoke can compare
// the two.
Value::Kind KindOf(ArgKind a) {
  switch (a) {
    case ArgKind::None:
      return Value::Kind::None;
    case ArgKind::Bool:
      return Value::Kind::Bool;
    case ArgKind::Int:
      return Value::Kind::Int;
    case ArgKind::Float:
      return Value::Kind::Float;
    case ArgKind::String:
      return Value::Kind::String;
    case ArgKind::Object:
      return Value::Kind::Object;
  }
  return Value::Kind::None;
}

}  // namespace

Value UIBinding::Argument(const Value& dynamic) const {
  switch (argKind) {
    case BindingArg::None:
      // Drops the event's own value: a slider event bound this way calls a method that takes no
      // argument.
      return {};
    case BindingArg::Bool:
      return Value(boolArg);
    case BindingArg::Int:
      return Value(intArg);
    case BindingArg::Float:
      return Value(floatArg);
    case BindingArg::String:
      return Value(stringArg);
    case BindingArg::Object:
      return Value(objectArg);
    case BindingArg::Dynamic:
      return dynamic;
  }
  return {};
}

bool UIBinding::Invoke(const Value& dynamic, const std::string& where) const {
  auto fail = [&](const std::string& why) {
    Log::Error(where + ": " + why);
    return false;
  };
  GameObject* go = target.get();
  if (!go) return fail("the binding's target object is missing");
  if (method.empty()) return fail("the binding names no method");
  Value arg = Argument(dynamic);
  const std::string on = " on '" + go->Path() + "'";

  // Handled before the component lookup because the call goes to the object itself, not to one of
  // its components.
  if (component == "GameObject") {
    if (method != "SetActive") return fail("GameObject has no bindable method '" + method + "'");
    // Kinds are not converted, so an int 1 is refused here just like a string.
    if (arg.kind() != Value::Kind::Bool)
      return fail("GameObject.SetActive takes a bool, the binding gives " +
                  std::string(KindName(arg.kind())));
    go->SetActive(arg.AsBool());
    return true;
  }

  // The name is turned into an id once and kept; id_ is mutable so that this const method can
  // store it.
  if (!id_.valid()) id_ = MethodId::Of(method);
  Component* c = nullptr;
  const MethodInfo* m = nullptr;
  if (component.empty()) {
    // The method name alone decides. If the first component that has it takes another kind of
    // argument, the call fails below and later components are not tried.
    for (const auto& comp : go->components())
      if (!comp->destroyed())
        if ((m = comp->classInfo().FindMethod(id_))) {
          c = comp.get();
          break;
        }
    if (!c) return fail("no component has a method '" + method + "'" + on);
  } else {
    c = go->GetComponentByName(component);
    if (!c) return fail("no component '" + component + "'" + on);
    m = c->classInfo().FindMethod(id_);
    if (!m) return fail("'" + component + "' has no method '" + method + "'" + on);
  }
  // The kinds must be equal: a method taking a float refuses an int argument of 3.
  if (KindOf(m->arg) != arg.kind())
    return fail("'" + method + "' takes " + KindName(KindOf(m->arg)) + ", the binding gives " +
                KindName(arg.kind()));
  m->invoke(c, arg);
  return true;
}

void UIBinding::Describe(Meta<UIBinding>& m) {
  m.field("target", &UIBinding::target);
  m.field("component", &UIBinding::component);
  m.field("method", &UIBinding::method);
  m.field("argKind", &UIBinding::argKind);
  m.field("boolArg", &UIBinding::boolArg);
  m.field("intArg", &UIBinding::intArg);
  m.field("floatArg", &UIBinding::floatArg);
  m.field("stringArg", &UIBinding::stringArg);
  m.field("objectArg", &UIBinding::objectArg);
}

}  // namespace dt
