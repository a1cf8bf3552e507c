/*
 * Keeps a scene object's active state and carries named messages to its components. activeSelf_ is
 * the object's own switch; activeInHierarchy_ combines it with the parent's state, and
 * RefreshActive updates it, has the World run the hooks, then descends to the children. Each form
 * of message ends in Deliver, which calls the matching methods of one object and returns how many
 * it called, so that a message nobody answered can be reported.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace dt {

void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  tag_ = std::move(t);
  transform_.NotifyChange();
}

void GameObject::SetLayer(int l) {
  // Clamped to 0..31 before the comparison, so asking for 40 on layer 31 changes nothing and
  // notifies nobody.
  l = l < 0 ? 0 : (l > 31 ? 31 : l);
  if (l == layer_) return;
  layer_ = l;
  transform_.NotifyChange();
}

namespace {
// The transform is a plain member that does not pass through Attach, so it needs its own class
// description for classInfo() to dereference.
const ClassInfo& TransformInfo() {
  static const ClassInfo info{"Transform", {}, {}};
  return info;
}
}  // namespace

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), order_(world.NextOrder()) {
  transform_.gameObject_ = this;
  transform_.classInfo_ = &TransformInfo();
}

GameObject::~GameObject() {
  // Components go first (they may look at the transform while they die).
  components_.clear();
}

void GameObject::Attach(std::unique_ptr<Component> c, const ClassInfo* info, std::uint32_t hooks) {
  c->gameObject_ = this;
  c->classInfo_ = info;
  c->hooks_ = hooks;
  // Taken before the move below empties c; the component itself keeps its address.
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->StructureChanged();
  // On an inactive object the component waits, and RefreshActive wakes it on activation.
  if (inScene_ && activeInHierarchy_) world_->AwakeComponent(ref);
}

Component* GameObject::GetComponentByName(std::string_view className) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && ComponentRegistry::NameOf(c.get()) == className) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActive();
}

void GameObject::OnParentChanged() {
  RefreshActive();
}

void GameObject::RefreshActive() {
  if (!inScene_ || destroyed_) return;
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  // A child sees its ancestors only through this value, so while it is unchanged the subtree needs
  // no visit.
  if (now == activeInHierarchy_) return;
  // Set before the hooks run, so that they see the new state and a nested SetActive compares
  // against it.
  activeInHierarchy_ = now;
  world_->StructureChanged();
  if (now) {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (c.destroyed_) continue;
      if (!c.awoken_)
        world_->AwakeComponent(c);
      else if (c.enabled_)
        world_->EnableComponent(c);
      if (!activeInHierarchy_) return;  // a hook deactivated us again
    }
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) world_->DisableComponent(*components_[i]);
    world_->OnObjectDeactivated(*this);
  }
  // Children follow; copy because hooks may re-parent.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) k->gameObject().RefreshActive();
}

int GameObject::Deliver(MethodId method, const Value& arg) {
  if (!activeInHierarchy_ || destroyed_) return 0;
  int n = 0;
  // The size is read afresh each turn, so a component added by a called method is reached too.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (const MethodInfo* m = c->classInfo_->FindMethod(method)) {
      m->invoke(c, arg);
      ++n;
    }
  }
  return n;
}

namespace {
void MissingReceiver(const GameObject& go, MethodId method) {
  Log::Error("SendMessage " + method.name() + " has no receiver on '" + go.Path() + "'");
}
}  // namespace

bool GameObject::SendMessage(MethodId method, const Value& arg, SendMessageOptions opt) {
  int n = Deliver(method, arg);
  if (n == 0 && opt == SendMessageOptions::RequireReceiver && activeInHierarchy_)
    MissingReceiver(*this, method);
  return n > 0;
}

bool GameObject::SendMessage(std::string_view method, const Value& arg, SendMessageOptions opt) {
  return SendMessage(MethodId::Of(method), arg, opt);
}

bool GameObject::SendMessageUpwards(std::string_view method, const Value& arg,
                                    SendMessageOptions opt) {
  MethodId id = MethodId::Of(method);
  if (!activeInHierarchy_) return false;
  int n = 0;
  // The parent is read after each delivery, so a receiver that re-parents its object changes who
  // is asked next.
  for (Transform* t = &transform_; t; t = t->parent()) n += t->gameObject().Deliver(id, arg);
  if (n == 0 && opt == SendMessageOptions::RequireReceiver) MissingReceiver(*this, id);
  return n > 0;
}

// An object answers before its children, and an inactive one cuts off its whole branch.
int GameObject::BroadcastDeliver(MethodId method, const Value& arg) {
  if (!activeInHierarchy_) return 0;
  int n = Deliver(method, arg);
  std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) n += k->gameObject().BroadcastDeliver(method, arg);
  return n;
}

bool GameObject::BroadcastMessage(std::string_view method, const Value& arg,
                                  SendMessageOptions opt) {
  MethodId id = MethodId::Of(method);
  if (!activeInHierarchy_) return false;
  int n = BroadcastDeliver(id, arg);
  if (n == 0 && opt == SendMessageOptions::RequireReceiver) MissingReceiver(*this, id);
  return n > 0;
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name_ + "/" + p;
  return p;
}

}  // namespace dt
