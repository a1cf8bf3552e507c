#pragma once
// Events by name per scene object ("OnDeath" of one character): components subscribe to an
// object's event and are dropped automatically once they are destroyed.
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace dt {

class EventHub final : public WorldSystem {
 public:
  explicit EventHub(World&) {}

  // The hub of the current world (made on first use), or nullptr without a world.
  static EventHub* Current();

  // Calls `fn` each time `event` is raised on `target` until Unsubscribe or until `owner`
  // is destroyed. Returns a token for Unsubscribe.
  int Subscribe(GameObject& target, std::string_view event, Component* owner,
                std::function<void()> fn);
  void Unsubscribe(int token);
  // Raises `event` on `target`; a missing listener is silent.
  void Raise(GameObject& target, std::string_view event);
  // Listeners still registered for `event` on `target` (tests).
  std::size_t ListenerCount(const GameObject& target, std::string_view event) const;

  void OnSceneUnload() override {
    channels_.clear();
    subscriptions_.clear();
  }

 private:
  struct Key {
    std::uint64_t object;
    std::uint32_t event;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(k.object * 31u + k.event);
    }
  };
  struct Subscription {
    Key key;
    int eventToken;
  };
  static Key KeyOf(const GameObject& target, std::string_view event);

  std::unordered_map<Key, Event<>, KeyHash> channels_;
  std::unordered_map<int, Subscription> subscriptions_;
  int next_ = 0;
};

}  // namespace dt
