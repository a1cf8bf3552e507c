#pragma once
// The world owns every scene object, runs the frame (World::Frame) and every lifecycle
// dispatch, the sequence scheduler, delayed calls, deferred destruction and scene loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace dt {

class Template;
class AsyncOperation;

// Engine services that hook into fixed points of the frame (input, physics, rendering).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void PollInput() {}
  // One fixed step of the simulation, then its contact callbacks.
  virtual void FixedStep(float /*dt*/) {}
  // After the per-frame hooks (agents, animation, audio bookkeeping).
  virtual void Update(float /*dt*/) {}
  virtual void Render() {}
  // Called before the objects of the current scene are destroyed.
  virtual void OnSceneUnload() {}
  virtual void OnSceneLoaded() {}
  // Lower runs first within a phase.
  virtual int Order() const { return 0; }
};

class World {
 public:
  explicit World(std::unique_ptr<Clock> clock = std::make_unique<FixedClock>());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game runs in: the one running a frame or building a scene, else the last
  // one constructed and still alive.
  static World* Current();

  // Pixels of the output this world draws to: canvases scale to it and cameras project to
  // it. The window keeps it current; headless runs keep 1280 x 720. Each world has its
  // own, so worlds of one process (tests) never see each other's.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Clamped to at least 1 x 1.
  void SetScreenSize(int width, int height);

  // --- objects ---
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame (or `delay` seconds of scaled time later).
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  // Builds a copy of a template; an active copy has run its creation and enable hooks.
  GameObject* Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tpl) { return Instantiate(tpl, {}, {}, nullptr); }

  // Active objects only, like the game expects. `Find` also accepts "A/B/C" paths.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : objects_)
      if (!go->destroyed_ && go->inScene_ && (includeInactive || go->activeInHierarchy_))
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_)
      if (!go->destroyed_ && go->inScene_ && (includeInactive || go->activeInHierarchy_))
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Changes whenever an object or component comes, goes, or turns on or off, so a system may
  // keep lists of them between frames and walk the world again only when it changes.
  std::uint64_t structureVersion() const { return structureVersion_; }
  std::size_t ObjectCount() const { return objects_.size(); }

  // --- the frame ---
  // One frame of `dt` real seconds, in the engine's fixed order of phases.
  void Frame(double dt);
  // One frame timed by the injected clock.
  void Tick() { Frame(clock_->Advance()); }
  Clock& clock() { return *clock_; }
  // This world's frame timing: what runs in it reads and sets its time here, so worlds of
  // one process keep their own clocks and time scales.
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // --- scenes ---
  // Replaces the current scene at the end of this frame.
  void RequestSceneLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(int buildIndex);
  // Replaces the current scene now (start-up, tests). False with `error` filled on bad data;
  // the current scene stays as it was.
  bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
  bool LoadSceneFile(const std::string& path, std::string* error = nullptr);
  int activeSceneIndex() const { return sceneIndex_; }
  const std::string& activeSceneName() const { return sceneName_; }
  // Scenes built so far; a scene loaded again (a retry) counts again.
  int scenesLoaded() const { return scenesLoaded_; }
  // A scene is being read on a worker thread, to take over at a coming frame.
  bool loadingInBackground() const { return pendingAsync_ != nullptr; }
  // The last load error (bad data found while loading at the end of a frame).
  const std::string& lastLoadError() const { return lastLoadError_; }
  // Destroys every object of the current scene at once, with their hooks.
  void UnloadScene();

  // --- application ---
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // --- systems ---
  template <class T>
  T& System() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>(*this);
    T& s = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return s;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // --- services the application gives this world (not owned) ---
  // The engine never names their types: the game puts its own state here (one per type)
  // and its components reach it through the world they run in. nullptr takes one out.
  template <class T>
  void SetService(T* service) {
    SetServiceSlot(std::type_index(typeid(T)), service);
  }
  template <class T>
  T* Service() const {
    return static_cast<T*>(ServiceSlot(std::type_index(typeid(T))));
  }

  Scheduler& scheduler() { return scheduler_; }

  // --- used by GameObject and the scene builder ---
  void AwakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void OnObjectDeactivated(GameObject& go);
  // Puts freshly built objects (in file order) into the scene: load hooks for all, then
  // creation and enable hooks for the active ones.
  void ActivateBuilt(const std::vector<GameObject*>& built);
  // Takes objects built by the scene builder (file order, roots first) into this world,
  // placing the roots under `parent`, and activates them.
  void Adopt(std::vector<std::unique_ptr<GameObject>> built, Transform* parent = nullptr);
  std::uint64_t NextOrder() { return ++order_; }
  void StructureChanged() { ++structureVersion_; }

 private:
  void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> s);
  void SetServiceSlot(std::type_index type, void* service);
  void* ServiceSlot(std::type_index type) const;
  // Runs `fn` on every system in order; a system created meanwhile waits for the next pass
  // and takes its sorted place once the outermost pass is over.
  template <class Fn>
  void ForEachSystem(Fn fn);
  void RunStarts();
  void RunFixedStep();
  void ProcessDestroyQueue();
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void CompactLists();
  void RunPendingLoad();
  bool ReplaceScene(const std::string& file, int index, const void* parsedDoc, std::string* error);
  GameObject& CreateDetached(std::string name);

  std::unique_ptr<Clock> clock_;
  Time time_;  // before the scheduler, which counts in it
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> update_, fixed_, late_, pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  struct Delayed {
    Ref<GameObject> go;
    Ref<Component> component;
    double due;
  };
  std::vector<Delayed> delayedDestroy_;
  std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemOrder_;
  // Few (the game's state), so a flat list beats a map.
  std::vector<std::pair<std::type_index, void*>> services_;
  int systemPasses_ = 0;
  bool systemsUnsorted_ = false;
  Scheduler scheduler_{time_};
  double fixedAccumulator_ = 0;
  std::uint64_t order_ = 0;
  std::uint64_t structureVersion_ = 0;
  bool listsDirty_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;

  int sceneIndex_ = -1;
  int screenWidth_ = 1280, screenHeight_ = 720;
  int scenesLoaded_ = 0;
  std::string sceneName_;
  std::string lastLoadError_;
  int pendingLoad_ = -1;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  World* previous_ = nullptr;
};

}  // namespace dt
