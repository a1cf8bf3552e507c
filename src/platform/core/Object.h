#pragma once
// Base of every scene object and component: a slot in the process-wide handle table, so
// weak references (Ref<T>) can tell a live target from a destroyed one in O(1).
#include <cstdint>
#include <vector>

namespace dt {

struct Handle {
  std::uint32_t index = 0;  // 0 is the null slot
  std::uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Unique per object for the whole run (handles reuse slots, ids never repeat).
  std::uint64_t instanceId() const { return instanceId_; }

  // Resolves a handle to its live object, or nullptr once it is gone.
  static Object* Resolve(Handle h);

 private:
  Handle handle_;
  std::uint64_t instanceId_;
};

}  // namespace dt
