#pragma once
// Clip-based animation player: a set of clip states that play, cross-fade and stop by name.
// States advance once per frame (after the per-frame hooks) with scaled time, only while
// the component is enabled on an active object.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/TrackMixer.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class AnimationSystem;

// How a state behaves at the end of its clip. Default: loop if the clip says so, else once.
enum class WrapMode { Default, Once, Loop, ClampForever };

template <>
struct EnumNames<WrapMode> {
  static std::vector<std::string> Get() { return {"Default", "Once", "Loop", "ClampForever"}; }
};

// One clip inside a player. `enabled` means playing; `weight` is its blend share.
class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const AnimationClip* clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length() : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }
  // Once, Loop or ClampForever (Default already resolved).
  WrapMode wrapMode() const { return wrapMode_; }
  // The weight a fade is taking it to (its weight when not fading).
  float targetWeight() const { return fadeRate_ > 0 ? fadeTarget_ : weight; }
  void SetWrapMode(WrapMode m);

  bool enabled = false;
  float weight = 0;
  float time = 0;
  float speed = 1;

 private:
  friend class Animation;
  struct Event {
    float time;
    MethodId method;
  };
  std::string name_;
  const AnimationClip* clip_ = nullptr;
  WrapMode wrapMode_ = WrapMode::Once;
  float fadeTarget_ = 0;  // weight a fade moves towards
  float fadeRate_ = 0;    // weight units per second; 0 when not fading
  bool stopAtZero_ = false;
  std::vector<Event> events_;  // sorted by time
};

// An event written in scene data: call `function` when clip `clip` passes `time`.
struct AnimationEventData {
  std::string clip;
  float time = 0;
  std::string function;
  static void Describe(Meta<AnimationEventData>& m);
};

class Animation : public Behaviour {
 public:
  // --- scene data ---
  std::vector<const AnimationClip*> clips;
  const AnimationClip* clip = nullptr;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;
  std::vector<AnimationEventData> events;

  static void Describe(Meta<Animation>& m);

  // Plays the default clip.
  bool Play();
  // Stops every other state; this one plays from the start with weight 1.
  bool Play(std::string_view name);
  // Fades this state in (weight to 1) and every other playing state out, a full swing of
  // weight taking `fadeLength` seconds; faded-out states stop. A state that was not playing
  // starts from the start; one already playing keeps its time (safe to call every frame).
  void CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Fades one state towards `targetWeight` without touching the others.
  void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
  void Stop(std::string_view name);
  void Stop();
  void Rewind(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  // The state of a clip by state name or clip asset name; nullptr (with one error line) when
  // unknown.
  AnimationState* GetState(std::string_view name);
  AnimationState* operator[](std::string_view name) { return GetState(name); }
  // Clip length in seconds; 0 with an error line when unknown.
  float GetClipLength(std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // Every state, in the player's own order (clips list first, then clips added later).
  std::deque<AnimationState>& states() {
    SyncStates();
    return states_;
  }

  // Adds a clip under `name` (empty: the clip's own short name) at run time.
  void AddClip(const AnimationClip* clip, std::string_view name = {});
  // Calls `method` by name on the object's components when the clip passes `time`.
  void AddEvent(std::string_view clipName, float time, std::string_view method);

  // A state's name for a clip asset: its "name" text, or the part after the last '/'.
  static std::string StateNameOf(const AnimationClip& clip);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  // Advances every playing state by `dt` seconds and fires due events.
  void Advance(float dt);
  void SyncStates();
  AnimationState* Find(std::string_view name);
  const AnimationState* Find(std::string_view name) const;
  AnimationState* FindOrReport(std::string_view name, const char* op);
  AnimationState& AddState(const AnimationClip* clip, std::string name);
  static void StopState(AnimationState& s);
  void CollectEvents(const AnimationState& s, float from, float to, bool includeEnd);

  std::deque<AnimationState> states_;  // deque: state pointers stay valid as clips are added
  std::size_t syncedClips_ = 0;
  std::size_t syncedEvents_ = 0;
  const AnimationClip* syncedDefault_ = nullptr;
  std::vector<std::string> reported_;  // unknown names already logged
  std::vector<MethodId> dueEvents_;    // reused each frame
  TrackMixer tracks_;                  // the playing clips' keyframe tracks
  bool disabledSelf_ = false;
  bool registered_ = false;
};

}  // namespace dt
