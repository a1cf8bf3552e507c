#pragma once
// Runs the world's tweens once per frame, after the per-frame hooks. Tweens live in
// reused slots, so starting one allocates nothing once the pool has grown.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kits/Tween.h"

namespace dt {

class TweenSystem final : public WorldSystem {
 public:
  enum class Kind { To, From, Punch };

  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  void Update(float dt) override;
  void OnSceneUnload() override;

  // Replaces any tween running on `go`.
  TweenHandle Start(GameObject& go, Kind kind, const Vector3& value, float duration, Ease ease);
  void CancelAll(const GameObject& go);
  bool Has(const GameObject& go) const;
  std::size_t ActiveCount() const;

 private:
  friend class TweenHandle;
  struct Data {
    Ref<GameObject> target;
    Kind kind = Kind::To;
    Vector3 from, to;  // Punch: `from` is the rest scale, `to` the punch
    float duration = 0, elapsed = 0, delay = 0;
    Ease ease = Ease::Linear;
    bool ignoreTimeScale = false;
    bool started = false;
    bool active = false;
    std::uint32_t generation = 0;
    std::uint64_t startPass = 0;
    std::function<void()> onComplete;
  };
  Data* Get(std::uint32_t slot, std::uint32_t generation);
  void Free(std::uint32_t slot);
  void Apply(Data& d, float t);

  World& world_;
  std::vector<Data> slots_;
  std::vector<std::uint32_t> free_;
  std::uint64_t pass_ = 0;
  bool updating_ = false;
};

}  // namespace dt
