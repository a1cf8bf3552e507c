/*
 * Forwards a component's requests to the object that owns it and, through that object, to its
 * world. Identity and messages go to the GameObject; sequences and delayed calls go to the world's
 * scheduler, with the component passed along as their owner. These paths follow gameObject_
 * without a null test, so the component must be attached to an object before they are used.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace dt {

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}
World& Component::world() const {
  return gameObject_->world();
}
Time& Component::worldTime() const {
  return gameObject_->world().time();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject& go = *gameObject_;
  // The flag is already stored, so a change made outside the scene, under an inactive object or
  // before waking is kept without telling the world.
  if (!go.inScene_ || !go.activeInHierarchy_ || !awoken_ || destroyed_) return;
  if (value)
    go.world().EnableComponent(*this);
  else
    go.world().DisableComponent(*this);
}

void Component::StartSequence(Sequence sequence) {
  StartSequence("", std::move(sequence));
}

void Component::StartSequence(std::string_view name, Sequence sequence) {
  GameObject& go = *gameObject_;
  // Tests the object's activity but not enabled_, so a disabled component can still start a
  // sequence. A refused sequence is dropped, not held until the object becomes active.
  if (!go.activeInHierarchy_ || destroyed_) {
    Log::Error("Sequence '" + std::string(name) + "' could not start: object '" + go.Path() +
               "' is inactive");
    return;
  }
  go.world().scheduler().Start(*this, name, std::move(sequence));
}

void Component::StopSequence(std::string_view name) {
  gameObject_->world().scheduler().Stop(*this, name);
}
void Component::StopAllSequences() {
  gameObject_->world().scheduler().StopAll(*this);
}
int Component::RunningSequences() const {
  return gameObject_->world().scheduler().Running(*this);
}

namespace {
// Looks the method up when the call is requested, so a misspelt name is logged at once with the
// object's path and nothing is scheduled.
bool CheckMethod(const Component& c, MethodId id, std::string_view method) {
  if (c.classInfo().FindMethod(id)) return true;
  Log::Error("Invoke: '" + c.gameObject().Path() + "' has no method '" + std::string(method) +
             "' on " + std::string(ComponentRegistry::NameOf(&c)));
  return false;
}
}  // namespace

// Passes -1 as the rate where InvokeRepeating passes the caller's own; otherwise the two make the
// same scheduler call.
void Component::Invoke(std::string_view method, float delay) {
  MethodId id = MethodId::Of(method);
  if (CheckMethod(*this, id, method))
    gameObject_->world().scheduler().Invoke(*this, id, delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  MethodId id = MethodId::Of(method);
  if (CheckMethod(*this, id, method))
    gameObject_->world().scheduler().Invoke(*this, id, delay, rate);
}

void Component::CancelInvoke() {
  gameObject_->world().scheduler().CancelInvokesOf(*this);
}
// Unlike Invoke, this does not check that the class has the method, so an unknown name is not
// logged here.
void Component::CancelInvoke(std::string_view method) {
  gameObject_->world().scheduler().CancelInvoke(*this, MethodId::Of(method));
}
bool Component::IsInvoking(std::string_view method) const {
  return gameObject_->world().scheduler().IsInvoking(*this, MethodId::Of(method));
}

void Component::SendMessage(std::string_view method, const Value& arg, SendMessageOptions opt) {
  gameObject_->SendMessage(method, arg, opt);
}
void Component::SendMessageUpwards(std::string_view method, const Value& arg,
                                   SendMessageOptions opt) {
  gameObject_->SendMessageUpwards(method, arg, opt);
}
void Component::BroadcastMessage(std::string_view method, const Value& arg,
                                 SendMessageOptions opt) {
  gameObject_->BroadcastMessage(method, arg, opt);
}

// Returns false without logging when the class has no such method; true means it was found and
// run, not that it achieved anything.
bool Component::CallMethod(MethodId id, const Value& arg) {
  const MethodInfo* m = classInfo_->FindMethod(id);
  if (!m) return false;
  m->invoke(this, arg);
  return true;
}

}  // namespace dt
