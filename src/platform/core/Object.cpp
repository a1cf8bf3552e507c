/*
 * Gives every constructed object a slot in one shared table and resolves handles against it.
 * Destruction empties the slot and queues its index for reuse. Nothing locks the table, so threads
 * must not use it concurrently.
 */
#include "platform/core/Object.h"

namespace dt {
namespace {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<std::uint32_t> freeList;
  std::uint64_t nextId = 1;
};
HandleTable& Table() {
  static HandleTable table;
  return table;
}
}  // namespace

Object::Object() {
  HandleTable& t = Table();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  handle_ = {index, t.slots[index].generation};
  instanceId_ = t.nextId++;
}

Object::~Object() {
  HandleTable& t = Table();
  Slot& s = t.slots[handle_.index];
  s.object = nullptr;
  // Raising the generation voids old handles: {5, 1} stops resolving once slot 5 reaches
  // generation 2.
  ++s.generation;
  t.freeList.push_back(handle_.index);
}

Object* Object::Resolve(Handle h) {
  if (h.index == 0) return nullptr;
  HandleTable& t = Table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace dt
