#include "platform/physics/ContactDispatcher.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

using detail::ColliderState;
using detail::KeyLess;
using detail::KeyOf;
using detail::PairKey;
using detail::ResolveCollider;

namespace {

// Contacts closer than this start a touch; an existing touch lasts while Bullet keeps the
// manifold (up to its breaking threshold), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.0f;

// A trigger that names a tag touches only colliders whose object carries it.
bool TagAccepts(const ColliderState& trigger, const ColliderState& other) {
  return !trigger.trigger || trigger.collider->triggerTag.empty() ||
         other.collider->gameObject().tag() == trigger.collider->triggerTag;
}

template <class Fn>
void ForEachReceiver(Collider& self, Rigidbody* rb, Fn&& fn) {
  GameObject& go = self.gameObject();
  fn(go);
  if (rb && &rb->gameObject() != &go) fn(rb->gameObject());
}

template <class Fn>
void ForEachLiveComponent(GameObject& go, Fn&& fn) {
  const auto& list = go.components();
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i].get();
    if (c->isActiveAndEnabled() && !c->destroyed()) fn(*c);
  }
}

}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionDispatcher& dispatcher) : dispatcher_(dispatcher) {}

ContactDispatcher::~ContactDispatcher() = default;

void ContactDispatcher::Step() {
  CollectTouches();
  DiffTouches();
  DispatchEvents();
}

void ContactDispatcher::Clear() {
  events_.clear();
  active_.clear();
  activeIndex_.clear();
}

Vector3 ContactDispatcher::VelocityOf(const ColliderState& cs) const {
  if (cs.rigidbody && cs.rigidbody->state_) return cs.rigidbody->state_->preVelocity;
  if (cs.controller) return cs.controller->velocity();
  return {};
}

// Marks this step's touches on the pairs already in contact and gathers the new ones; no
// sort of the whole set, only of what changed (see DiffTouches).
void ContactDispatcher::CollectTouches() {
  touches_.clear();
  ++touchStep_;
  const int n = dispatcher_.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btManifoldPoint& p0 = m->getContactPoint(0);
    ColliderState* a = ResolveCollider(m->getBody0(), p0.m_index0);
    ColliderState* b = ResolveCollider(m->getBody1(), p0.m_index1);
    if (!a || !b || a == b) continue;
    bool aIsBody0 = true;
    if (a->collider->instanceId() > b->collider->instanceId()) {
      std::swap(a, b);
      aIsBody0 = false;
    }
    const PairKey key{a->collider->instanceId(), b->collider->instanceId()};
    if (auto it = activeIndex_.find(key); it != activeIndex_.end()) {
      active_[it->second].seen = touchStep_;
      continue;
    }
    float minDistance = p0.getDistance();
    for (int k = 1; k < points; ++k)
      minDistance = std::min(minDistance, m->getContactPoint(k).getDistance());
    touches_.push_back({key, a, b, minDistance, m, aIsBody0});
  }
}

bool ContactDispatcher::Reportable(const ColliderState& a, const ColliderState& b, bool trigger) {
  if (trigger) return a.rigidbody || a.controller || b.rigidbody || b.controller;
  auto dynamicBody = [](const ColliderState& c) {
    return c.rigidbody && c.rigidbody->state_ && !c.rigidbody->state_->kinematic;
  };
  return dynamicBody(a) || dynamicBody(b);
}

ContactDispatcher::Event ContactDispatcher::MakeEvent(EventKind kind, ColliderState& a,
                                                      ColliderState& b) const {
  return Event{kind, a.collider, b.collider, a.serial, b.serial, {}, {}, {}};
}

void ContactDispatcher::AddCollisionEvent(const Touch& t) {
  Event e = MakeEvent(EventKind::CollisionEnter, *t.a, *t.b);
  e.velocityA = VelocityOf(*t.a);
  e.velocityB = VelocityOf(*t.b);
  const int points = t.manifold->getNumContacts();
  e.contacts.reserve(static_cast<std::size_t>(points));
  for (int k = 0; k < points; ++k) {
    const btManifoldPoint& p = t.manifold->getContactPoint(k);
    // Bullet's normal points from body 1 to body 0.
    Vector3 n = FromBt(p.m_normalWorldOnB);
    if (!t.aIsBody0) n = -n;
    e.contacts.push_back(
        {FromBt(p.getPositionWorldOnB()), n, p.getDistance(), t.a->collider, t.b->collider});
  }
  events_.push_back(std::move(e));
}

void ContactDispatcher::AddActive(const ActivePair& p) {
  activeIndex_.emplace(p.key, static_cast<std::uint32_t>(active_.size()));
  active_.push_back(p);
}

void ContactDispatcher::RemoveActiveAt(std::size_t i) {
  activeIndex_.erase(active_[i].key);
  if (i + 1 != active_.size()) {
    active_[i] = active_.back();
    activeIndex_[active_[i].key] = static_cast<std::uint32_t>(i);
  }
  active_.pop_back();
}

// New touches enter, pairs not touched this step exit. Only those changes are sorted, so
// their events come in the order of the pairs' instance ids, as a full sort would give.
void ContactDispatcher::DiffTouches() {
  auto less = [](const Touch& x, const Touch& y) { return KeyLess(x.key, y.key); };
  std::sort(touches_.begin(), touches_.end(), less);
  changes_.clear();
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    // Several manifolds for one pair of colliders count once, at their nearest point.
    if (!changes_.empty() && changes_.back().enter && touches_[changes_.back().index].key == t.key)
      continue;
    for (std::size_t k = i + 1; k < touches_.size() && touches_[k].key == t.key; ++k)
      t.minDistance = std::min(t.minDistance, touches_[k].minDistance);
    if (t.minDistance > kTouchDistance) continue;
    const bool trigger = t.a->trigger || t.b->trigger;
    if (!Reportable(*t.a, *t.b, trigger)) continue;
    if (trigger && (!TagAccepts(*t.a, *t.b) || !TagAccepts(*t.b, *t.a))) continue;
    changes_.push_back({t.key, true, i});
  }
  for (std::size_t j = 0; j < active_.size(); ++j)
    if (active_[j].seen != touchStep_) changes_.push_back({active_[j].key, false, j});
  std::sort(changes_.begin(), changes_.end(),
            [](const Change& x, const Change& y) { return KeyLess(x.key, y.key); });
  for (const Change& c : changes_) {
    if (c.enter) {
      const Touch& t = touches_[c.index];
      const bool trigger = t.a->trigger || t.b->trigger;
      if (trigger)
        events_.push_back(MakeEvent(EventKind::TriggerEnter, *t.a, *t.b));
      else
        AddCollisionEvent(t);
    } else {
      const ActivePair& p = active_[c.index];
      if (p.trigger && p.announced)
        events_.push_back(MakeEvent(EventKind::TriggerExit, *p.a, *p.b));
    }
  }
  // Exits leave from the back, so the indices of the ones still to go stay valid.
  for (std::size_t j = active_.size(); j-- > 0;)
    if (active_[j].seen != touchStep_) RemoveActiveAt(j);
  for (const Change& c : changes_)
    if (c.enter) {
      const Touch& t = touches_[c.index];
      AddActive({t.key, t.a, t.b, t.a->trigger || t.b->trigger, false, touchStep_});
    }
}

ContactDispatcher::ActivePair* ContactDispatcher::FindActive(const PairKey& key) {
  auto it = activeIndex_.find(key);
  return it != activeIndex_.end() ? &active_[it->second] : nullptr;
}

Collision ContactDispatcher::MakeCollision(const Event& e, bool forA) {
  Collider& other = forA ? *e.b.get() : *e.a.get();
  Collision col;
  col.collider = &other;
  col.rigidbody = other.attachedRigidbody();
  col.gameObject = &other.gameObject();
  col.transform = &other.transform();
  col.relativeVelocity = forA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
  col.contacts = e.contacts;
  if (!forA)
    for (ContactPoint& p : col.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
  return col;
}

// Both colliders are still in the world in the stays the event was made in.
bool ContactDispatcher::Current(const Event& e) {
  const Collider* a = e.a.get();
  const Collider* b = e.b.get();
  return a && b && a->state_ && b->state_ && a->state_->serial == e.serialA &&
         b->state_->serial == e.serialB;
}

void ContactDispatcher::SendTriggerExit(Collider& self, Rigidbody* rb, Collider& other) {
  Ref<Collider> keep(&other);
  ForEachReceiver(self, rb, [&](GameObject& go) {
    ForEachLiveComponent(go, [&](Component& c) {
      if (keep) c.OnTriggerExit(other);
    });
  });
}

void ContactDispatcher::Deliver(const Event& e, bool toA) {
  // A callback may have taken either collider out of the world meanwhile.
  if (!Current(e)) return;
  Collider& self = toA ? *e.a.get() : *e.b.get();
  Collider& other = toA ? *e.b.get() : *e.a.get();
  Rigidbody* rb = self.attachedRigidbody();
  switch (e.kind) {
    case EventKind::TriggerEnter:
      ForEachReceiver(self, rb, [&](GameObject& go) {
        ForEachLiveComponent(go, [&](Component& c) {
          if (Current(e)) c.OnTriggerEnter(other);
        });
      });
      break;
    case EventKind::TriggerExit:
      ForEachReceiver(self, rb, [&](GameObject& go) {
        ForEachLiveComponent(go, [&](Component& c) {
          if (Current(e)) c.OnTriggerExit(other);
        });
      });
      break;
    case EventKind::CollisionEnter: {
      const Collision col = MakeCollision(e, toA);
      ForEachReceiver(self, rb, [&](GameObject& go) {
        ForEachLiveComponent(go, [&](Component& c) {
          if (Current(e)) c.OnCollisionEnter(col);
        });
      });
      break;
    }
  }
}

void ContactDispatcher::DispatchEvents() {
  if (events_.empty()) return;
  dispatching_.swap(events_);
  for (const Event& e : dispatching_) {
    if (!Current(e)) continue;
    if (e.kind == EventKind::TriggerEnter) {
      // From now on the pair owes an exit, also if a callback ends it.
      ActivePair* p = FindActive(KeyOf(e.a->instanceId(), e.b->instanceId()));
      if (!p) continue;
      p->announced = true;
    }
    Deliver(e, true);
    Deliver(e, false);
  }
  dispatching_.clear();
}

// Ends the contacts of a collider that leaves the world. Its announced trigger contacts
// get their exit at once (unless `quiet`): on the other side, and on this side too when
// only the collider itself was switched off.
void ContactDispatcher::EndContacts(ColliderState& cs, bool quiet) {
  std::vector<OwedExit> owed;
  for (const ActivePair& p : active_)
    if ((p.a == &cs || p.b == &cs) && p.trigger && p.announced && !quiet) {
      ColliderState* o = p.a == &cs ? p.b : p.a;
      owed.push_back({o->collider, o->rigidbody});
    }
  for (std::size_t j = active_.size(); j-- > 0;)
    if (active_[j].a == &cs || active_[j].b == &cs) RemoveActiveAt(j);
  if (owed.empty()) return;
  Collider& self = *cs.collider;
  const bool selfHears = !self.enabled() && self.gameObject().activeInHierarchy();
  pendingExits_.push_back({&self, cs.rigidbody, selfHears, std::move(owed)});
}

// Runs the exits EndContacts owed, once the collider is fully out of the world.
void ContactDispatcher::SendPendingExits() {
  if (pendingExits_.empty()) return;
  std::vector<PendingExit> list;
  list.swap(pendingExits_);
  for (PendingExit& pe : list)
    for (auto& o : pe.owed) {
      Collider* self = pe.self.get();
      Collider* other = o.other.get();
      if (!self || !other) continue;
      if (other->registered()) SendTriggerExit(*other, o.otherBody.get(), *self);
      if (pe.selfHears && pe.self && o.other) SendTriggerExit(*self, pe.selfBody.get(), *other);
    }
}

}  // namespace dt
