/*
 * Provides a component that tests attach to objects to see which engine hooks ran, in what order
 * and how often. Lifecycle hooks go through Note into the shared journal, while the per-frame
 * hooks raise counters and Update is journalled only when noteUpdates is set. Describe exposes
 * fields of plain, reference and asset-pointer types and three messages by name.
 */
#pragma once
// Small components that record what the engine did to them.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace dt::test {

// Every hook appends "<object>.<hook>" to one shared journal.
inline std::vector<std::string>& Journal() {
  // The local static of an inline function is one object for the whole program, so entries from
  // earlier tests stay until the vector is cleared.
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (noteUpdates) Note("Update");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnLoad() override { Note("OnLoad"); }

  void Damage(float amount) { hp -= amount; }
  void Ping() { ++pings; }
  void Say(const std::string& s) { said = s; }

  static void Describe(Meta<Recorder>& m) {
    m.field("hp", &Recorder::hp);
    m.field("count", &Recorder::count);
    m.field("label", &Recorder::label);
    m.field("flag", &Recorder::flag);
    m.field("offset", &Recorder::offset);
    m.field("target", &Recorder::target);
    m.field("other", &Recorder::other);
    m.field("targets", &Recorder::targets);
    m.field("clip", &Recorder::clip);
    m.field("spawn", &Recorder::spawn);
    m.message("Damage", &Recorder::Damage);
    m.message("Ping", &Recorder::Ping);
    m.message("Say", &Recorder::Say);
  }

  // The name is read at the time of the call, so renaming an object changes its later entries
  // only.
  void Note(const char* hook) { Journal().push_back(gameObject().name() + "." + hook); }

  float hp = 100;
  int count = 0;
  std::string label;
  bool flag = false;
  Vector3 offset;
  Ref<GameObject> target;
  Ref<Recorder> other;
  std::vector<Ref<Transform>> targets;
  const AudioClip* clip = nullptr;
  const Template* spawn = nullptr;
  bool noteUpdates = false;
  int updates = 0, fixedUpdates = 0, lateUpdates = 0, pings = 0;
  std::string said;
};

}  // namespace dt::test
