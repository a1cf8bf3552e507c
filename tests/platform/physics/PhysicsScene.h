#pragma once
// A few-object physics scene on the fixed clock, and a component that records contacts.
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/SceneFixture.h"

namespace dt::test {

// Writes every contact callback its object receives into `events`, e.g. "enter:Ball".
class ContactRecorder : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("collide:" + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& s : events) n += s == e;
    return n;
  }
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  std::vector<ControllerColliderHit> hits;
};

class PhysicsScene : public SceneFixture {
 protected:
  // A static box; with the defaults a 40 x 1 x 40 floor whose top is at y = 0.
  GameObject& StaticBox(const std::string& name, const Vector3& position = {0, -0.5f, 0},
                        const Vector3& size = {40, 1, 40}) {
    GameObject& go = Spawn(name, position);
    go.AddComponent<BoxCollider>().size = size;
    return go;
  }
  GameObject& Floor() { return StaticBox("Floor"); }
  // A dynamic box (or sphere when `sphere`) of mass 1.
  GameObject& Body(const std::string& name, const Vector3& position, bool sphere = false) {
    GameObject& go = Spawn(name, position);
    go.AddComponent<Rigidbody>();
    if (sphere)
      go.AddComponent<SphereCollider>();
    else
      go.AddComponent<BoxCollider>();
    return go;
  }
  GameObject& TriggerBox(const std::string& name, const Vector3& position, const Vector3& size) {
    GameObject& go = StaticBox(name, position, size);
    go.GetComponent<BoxCollider>()->isTrigger = true;
    return go;
  }
  // A controller of radius 0.4 and height 1.8 standing with its feet at `feet`.
  CharacterController& Walker(const std::string& name, const Vector3& feet) {
    GameObject& go = Spawn(name, feet + Vector3(0, 0.9f + 0.08f, 0));
    auto& cc = go.AddComponent<CharacterController>();
    cc.radius = 0.4f;
    cc.height = 1.8f;
    return cc;
  }
  // Moves a controller at `velocity` every frame for `frames` frames, falling under gravity
  // while it is off the ground, as a walking script does.
  void Walk(CharacterController& cc, const Vector3& velocity, int frames) {
    float fall = 0;
    for (int i = 0; i < frames; ++i) {
      Step();
      fall = cc.isGrounded() ? -0.5f : fall - 9.8f * world.time().deltaTime;
      cc.Move((velocity + Vector3(0, fall, 0)) * world.time().deltaTime);
    }
  }
  PhysicsWorld& physics() { return world.System<PhysicsWorld>(); }
};

}  // namespace dt::test
