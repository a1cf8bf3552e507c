#pragma once
// Sorts components into a short list of classes (each with its subclasses) by their
// reflected class, remembering the answer per class: after the first component of a class,
// sorting one is a table look-up instead of a dynamic_cast per candidate, whose walk of the
// class tree compares type names.
#include <unordered_map>

#include "platform/core/Component.h"

namespace dt {

struct ClassInfo;

template <class... Kinds>
class ComponentKinds {
 public:
  // 0 when `c` is none of the kinds, else 1 + the index of the first kind it is.
  int Of(const Component& c) {
    auto [it, added] = kinds_.try_emplace(&c.classInfo(), 0);
    if (added) it->second = Find(c);
    return it->second;
  }

 private:
  static int Find(const Component& c) {
    int index = 0, found = 0;
    ((++index, found = found ? found : (dynamic_cast<const Kinds*>(&c) ? index : 0)), ...);
    return found;
  }
  std::unordered_map<const ClassInfo*, int> kinds_;
};

}  // namespace dt
