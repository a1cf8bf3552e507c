#pragma once
// Runs timed sequences and delayed calls for the world's components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace dt {

class Component;
class GameObject;
struct Time;

class Scheduler {
 public:
  // Waits and delayed calls count in `time`, the owning world's.
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the sequence at once up to its first wait.
  void Start(Component& owner, std::string_view name, Sequence seq);
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  void StopAllOf(const GameObject& go);
  int Running(const Component& owner) const;

  void Invoke(Component& owner, MethodId method, float delay, float rate);
  void CancelInvoke(const Component& owner, MethodId method);  // invalid id: every method
  bool IsInvoking(const Component& owner, MethodId method) const;
  void CancelInvokesOf(const Component& owner);

  // Phase entry points called by World::Frame.
  void ResumeFixed();
  void ResumeFrame();  // time, realtime, frame and predicate waits, then delayed calls
  void ResumeEndOfFrame();
  // Destroys finished and stopped sequences (never while one is running).
  void Sweep();
  void Clear();
  std::size_t SequenceCount() const { return entries_.size(); }

  std::uint64_t frame() const { return frame_; }
  void SetFrame(std::uint64_t f) { frame_ = f; }
  const Time& time() const { return time_; }

 private:
  struct Entry {
    SequenceState state;
    Component* owner;
    Handle ownerHandle;
    const GameObject* go;
    std::string name;
  };
  struct InvokeEntry {
    Component* owner;
    Handle ownerHandle;
    MethodId method;
    double due;
    float rate;  // < 0: once
    bool cancelled;
  };
  void Resume(Entry& e);
  void ResumeKind(bool (*due)(const Entry&, std::uint64_t frame, const Time& time));

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<InvokeEntry> invokes_;
  std::uint64_t frame_ = 0;
  int running_ = 0;
};

}  // namespace dt
