#pragma once
// Weak, generation-checked reference to a scene object or component. Reads as empty once
// the target is destroyed; never dangles.
#include <type_traits>

#include "platform/core/Object.h"

namespace dt {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  Ref& operator=(T* target) { return *this = Ref(target); }
  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace dt
