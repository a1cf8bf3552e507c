/*
 * Reads a loosely typed argument back as whichever type the receiver wants. Accessors go by
 * kind(), the variant's index cast to the enum, so Kind and the variant's alternatives must keep
 * the same order. Bool, int and float convert into one another; a kind with no conversion gives
 * false, 0, an empty string or null instead of an error.
 */
#include "platform/core/Value.h"

#include "platform/core/GameObject.h"

namespace dt {

Value::Value(GameObject* v) : v_(Ref<GameObject>(v)) {}

bool Value::AsBool() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(v_);
    case Kind::Int:
      return std::get<int>(v_) != 0;
    case Kind::Float:
      return std::get<float>(v_) != 0.0f;
    default:
      return false;
  }
}

int Value::AsInt() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(v_) ? 1 : 0;
    case Kind::Int:
      return std::get<int>(v_);
    case Kind::Float:
      // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<int>(std::get<float>(v_));
    // Strings are not parsed: "12" reads as 0.
    default:
      return 0;
  }
}

float Value::AsFloat() const {
  switch (kind()) {
    case Kind::Bool:
      return std::get<bool>(v_) ? 1.0f : 0.0f;
    case Kind::Int:
      return static_cast<float>(std::get<int>(v_));
    case Kind::Float:
      return std::get<float>(v_);
    default:
      return 0.0f;
  }
}

const std::string& Value::AsString() const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  return kind() == Kind::String ? std::get<std::string>(v_) : empty;
}

GameObject* Value::AsObject() const {
  return kind() == Kind::Object ? std::get<Ref<GameObject>>(v_).get() : nullptr;
}

std::string Value::ToString() const {
  switch (kind()) {
    case Kind::None:
      return "";
    case Kind::Bool:
      return std::get<bool>(v_) ? "true" : "false";
    case Kind::Int:
      return std::to_string(std::get<int>(v_));
    case Kind::Float:
      // std::to_string writes six decimals: 0.5 becomes "0.500000".
      return std::to_string(std::get<float>(v_));
    case Kind::String:
      return std::get<std::string>(v_);
    case Kind::Object: {
      GameObject* go = AsObject();
      return go ? go->name() : "null";
    }
  }
  return "";
}

}  // namespace dt
