#pragma once
// The argument of a named message, delayed call or UI binding: none, bool, int, float,
// string or an object reference.
#include <string>
#include <variant>

#include "platform/core/Ref.h"

namespace dt {

class GameObject;

class Value {
 public:
  enum class Kind { None, Bool, Int, Float, String, Object };

  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(v) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(static_cast<float>(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(GameObject* v);  // out of line: GameObject is incomplete here
  Value(Ref<GameObject> v) : v_(v) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool AsBool() const;
  int AsInt() const;
  float AsFloat() const;
  const std::string& AsString() const;
  GameObject* AsObject() const;
  // Human-readable form for log lines.
  std::string ToString() const;

 private:
  std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>> v_;
};

}  // namespace dt
