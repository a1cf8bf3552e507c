#pragma once
// A class-wide typed event (a dialog ended, the player was hit). Listeners are tied to a
// component and dropped automatically once it is destroyed.
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace dt {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns a token for Remove.
  int Add(Component* owner, Fn fn) {
    listeners_.push_back({++next_, owner ? Ref<Component>(owner) : Ref<Component>(),
                          owner != nullptr, std::move(fn)});
    return next_;
  }
  void Remove(int token) {
    std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
  }
  void RemoveAll(const Component* owner) {
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner.get() == owner; });
  }
  // Calls every live listener, in the order they were added, over a copy of the list.
  void Raise(Args... args) {
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    auto copy = listeners_;
    for (auto& l : copy)
      if (!l.owned || l.owner) l.fn(args...);
  }
  std::size_t size() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

 private:
  struct Listener {
    int token;
    Ref<Component> owner;
    bool owned;
    Fn fn;
  };
  std::vector<Listener> listeners_;
  int next_ = 0;
};

}  // namespace dt
