/*
 * Keeps one channel per pair of object and event name, and a table from the hub's own tokens to
 * the channel key and the token inside that channel, so callers can unsubscribe with a single
 * number.
 */
#include "platform/kits/EventHub.h"

namespace dt {

EventHub* EventHub::Current() {
  World* w = World::Current();
  return w ? &w->System<EventHub>() : nullptr;
}

EventHub::Key EventHub::KeyOf(const GameObject& target, std::string_view event) {
  return {target.instanceId(), MethodId::Of(event).value()};
}

int EventHub::Subscribe(GameObject& target, std::string_view event, Component* owner,
                        std::function<void()> fn) {
  const Key key = KeyOf(target, event);
  const int eventToken = channels_[key].Add(owner, std::move(fn));
  // The counter keeps running across scene unloads, so an old token does not match a newer
  // subscription.
  subscriptions_[++next_] = {key, eventToken};
  return next_;
}

void EventHub::Unsubscribe(int token) {
  auto it = subscriptions_.find(token);
  if (it == subscriptions_.end()) return;
  auto ch = channels_.find(it->second.key);
  if (ch != channels_.end()) {
    ch->second.Remove(it->second.eventToken);
    // Empty channels are removed, or the map would keep an entry for objects nobody listens to.
    if (ch->second.size() == 0) channels_.erase(ch);
  }
  subscriptions_.erase(it);
}

void EventHub::Raise(GameObject& target, std::string_view event) {
  auto ch = channels_.find(KeyOf(target, event));
  if (ch == channels_.end()) return;
  // A listener may subscribe or unsubscribe meanwhile: raise a copy of the channel.
  Event<> copy = ch->second;
  copy.Raise();
}

std::size_t EventHub::ListenerCount(const GameObject& target, std::string_view event) const {
  auto ch = channels_.find(KeyOf(target, event));
  return ch == channels_.end() ? 0 : ch->second.size();
}

}  // namespace dt
