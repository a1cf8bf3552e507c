#include "platform/core/Reflection.h"

#include <cstring>
#include <deque>
#include <mutex>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dt {

namespace {
struct MethodNames {
  std::mutex mutex;
  std::unordered_map<std::string, std::uint32_t> ids;
  std::deque<std::string> names{""};  // a deque: an interned name never moves
};
MethodNames& Names() {
  static MethodNames n;
  return n;
}

// Calls by name mostly repeat from the same call site with the same text, so each thread
// remembers recent answers by where the text lies; a hit still compares the text itself,
// as that memory may hold another name by now. It spares the lock and the hash.
struct RecentName {
  const char* at = nullptr;
  const std::string* name = nullptr;
  std::uint32_t id = 0;
};
constexpr std::size_t kRecentNames = 64;
thread_local RecentName recentNames[kRecentNames];

std::size_t RecentSlot(const char* at) {
  const auto p = reinterpret_cast<std::uintptr_t>(at);
  return static_cast<std::size_t>((p >> 3) ^ (p >> 11)) & (kRecentNames - 1);
}
std::unordered_map<const ClassInfo*, std::string>& InfoNames() {
  static std::unordered_map<const ClassInfo*, std::string> m;
  return m;
}
}  // namespace

MethodId MethodId::Of(std::string_view name) {
  RecentName& recent = recentNames[RecentSlot(name.data())];
  if (recent.at == name.data() && recent.name && recent.name->size() == name.size() &&
      std::memcmp(recent.name->data(), name.data(), name.size()) == 0)
    return MethodId(recent.id);
  MethodNames& n = Names();
  std::lock_guard lock(n.mutex);
  auto it = n.ids.find(std::string(name));
  std::uint32_t id;
  if (it != n.ids.end()) {
    id = it->second;
  } else {
    id = static_cast<std::uint32_t>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
  }
  recent = {name.data(), &n.names[id], id};
  return MethodId(id);
}

const std::string& MethodId::name() const {
  MethodNames& n = Names();
  std::lock_guard lock(n.mutex);
  return n.names[id_ < n.names.size() ? id_ : 0];
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  // The first match wins, and inherited fields come first when the base was described first.
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry r;
  return r;
}

void ComponentRegistry::Register(ComponentClass c) {
  // Reads c before the next statement moves it away. Registering a name again replaces the earlier
  // class.
  InfoNames()[c.info()] = c.name;
  classes_[c.name] = std::move(c);
}

const ComponentClass* ComponentRegistry::Find(std::string_view name) const {
  auto it = classes_.find(std::string(name));
  return it == classes_.end() ? nullptr : &it->second;
}

std::string_view ComponentRegistry::NameOf(const Component* c) {
  // Transform is answered here and needs no registration.
  if (dynamic_cast<const Transform*>(c)) return "Transform";
  auto& m = InfoNames();
  auto it = m.find(&c->classInfo());
  return it == m.end() ? std::string_view{} : std::string_view(it->second);
}

namespace detail {
// A component named on a GameObject or Transform reference must be on the object: the
// name says what the object is expected to be.
Object* PickGameObject(GameObject* go, std::string_view component) {
  return component.empty() || go->GetComponentByName(component) ? go : nullptr;
}
Object* PickTransform(GameObject* go, std::string_view component) {
  return component.empty() || go->GetComponentByName(component) ? &go->transform() : nullptr;
}
Object* PickComponent(GameObject* go, std::string_view component, bool (*accept)(Component*)) {
  if (!component.empty()) {
    Component* c = go->GetComponentByName(component);
    // A named component of the wrong type gives null; no other component is tried.
    return c && accept(c) ? c : nullptr;
  }
  for (const auto& c : go->components())
    if (accept(c.get())) return c.get();
  return nullptr;
}
}  // namespace detail

}  // namespace dt
