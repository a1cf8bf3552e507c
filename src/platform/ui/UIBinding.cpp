/*
 * Resolves a binding from scene data to a method and calls it with the chosen argument. Invoke and
 * Check share one routine, Fault, which finds the component and method and compares argument
 * kinds, so a load-time check and a real call apply the same rules. Check returns the fault text,
 * while Invoke logs it and makes no call. The method's id is looked up on first use by either and
 * then kept.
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
  // Dynamic alone uses the event's value; the other kinds pass the value stored in the binding and
  // ignore what the event sent.
  switch (argKind) {
    case BindingArg::None:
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

// Returns the first fault found, in the order target, method name, component, method, argument
// kind. The out pointers are cleared first and set only when a component method passes every test.
std::string UIBinding::Fault(Value::Kind given, MethodId id, Component** comp,
                             const MethodInfo** method) const {
  *comp = nullptr;
  *method = nullptr;
  GameObject* go = target.get();
  if (!go) return "the binding's target object is missing";
  if (this->method.empty()) return "the binding names no method";
  const std::string on = " on '" + go->Path() + "'";

  // GameObject is handled by name, as SetActive is not looked up in a component's class info.
  // Success leaves both out pointers null, which Invoke relies on.
  if (component == "GameObject") {
    if (this->method != "SetActive")
      return "GameObject has no bindable method '" + this->method + "'";
    if (given != Value::Kind::Bool)
      return "GameObject.SetActive takes a bool, the binding gives " + std::string(KindName(given));
    return {};
  }

  Component* c = nullptr;
  const MethodInfo* m = nullptr;
  if (component.empty()) {
    // The first live component with the method wins, whatever argument it takes; a kind mismatch
    // is then a fault and later components are not tried.
    for (const auto& candidate : go->components())
      if (!candidate->destroyed())
        if ((m = candidate->classInfo().FindMethod(id))) {
          c = candidate.get();
          break;
        }
    if (!c) return "no component has a method '" + this->method + "'" + on;
  } else {
    c = go->GetComponentByName(component);
    if (!c) return "no component '" + component + "'" + on;
    m = c->classInfo().FindMethod(id);
    if (!m) return "'" + component + "' has no method '" + this->method + "'" + on;
  }
  // Kinds must match exactly, without conversion: a slider's float passed on to a method taking an
  // int is refused.
  if (KindOf(m->arg) != given)
    return "'" + this->method + "' takes " + KindName(KindOf(m->arg)) + ", the binding gives " +
           KindName(given);
  *comp = c;
  *method = m;
  return {};
}

bool UIBinding::Invoke(const Value& dynamic, const std::string& where) const {
  // An empty name gets no id; Fault reports it before the id is used.
  if (!id_.valid() && !method.empty()) id_ = MethodId::Of(method);
  const Value arg = Argument(dynamic);
  Component* c = nullptr;
  const MethodInfo* m = nullptr;
  if (const std::string why = Fault(arg.kind(), id_, &c, &m); !why.empty()) {
    Log::Error(where + ": " + why);
    return false;
  }
  // No fault and no method means GameObject.SetActive, whose target and bool argument Fault has
  // already verified.
  if (m)
    m->invoke(c, arg);
  else
    target->SetActive(arg.AsBool());
  return true;
}

std::string UIBinding::Check(Value::Kind dynamic) const {
  // No event has happened yet, so a Dynamic binding is judged by the kind the caller supplies; for
  // the others the stored argument gives the kind, and the empty value passed in goes unused.
  const Value::Kind given = argKind == BindingArg::Dynamic ? dynamic : Argument({}).kind();
  if (!id_.valid() && !method.empty()) id_ = MethodId::Of(method);
  Component* c = nullptr;
  const MethodInfo* m = nullptr;
  return Fault(given, id_, &c, &m);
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
