/*
 * Moves scene objects from creation through waking, starting and per-frame hooks to destruction,
 * and swaps whole scenes. The phase lists hold raw pointers, so destruction has two stages: the
 * DestroyNow functions run the hooks and set flags, and CompactLists later drops the dead from
 * those lists before freeing them. Hooks may call back into the world at nearly any point, so
 * flags are set before hooks run, queues are swapped out before they are walked, and loop bounds
 * are taken up front. Requested scene loads run as the last step of a frame.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"

namespace dt {

namespace {
// Returned by reference, so the constructor, the destructor and CurrentScope assign the same slot
// that Current() reads.
World*& CurrentWorld() {
  static World* w = nullptr;
  return w;
}

// While a world runs a frame or builds a scene it is the current one, so the engine's
// static entry points (physics queries, input, scene requests) reach the world whose
// components call them, whichever other world was made last.
struct CurrentScope {
  World* before;
  explicit CurrentScope(World* w) : before(CurrentWorld()) { CurrentWorld() = w; }
  // Restores the earlier world instead of clearing the slot, so scopes nest: a ReplaceScene inside
  // Frame hands back to the frame's world.
  ~CurrentScope() { CurrentWorld() = before; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;
};
}  // namespace

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  previous_ = CurrentWorld();
  CurrentWorld() = this;
}

World::~World() {
  // The scene goes first, while the systems still exist to hear OnSceneUnload and to serve the
  // components' last hooks.
  UnloadScene();
  scheduler_.Clear();
  systemOrder_.clear();
  systems_.clear();
  // A world made later may be current by now; in that case the slot is left alone.
  if (CurrentWorld() == this) CurrentWorld() = previous_;
}

World* World::Current() {
  return CurrentWorld();
}

void World::SetServiceSlot(std::type_index type, void* service) {
  for (auto& [t, s] : services_)
    if (t == type) {
      // Setting nullptr keeps the entry with a null in it, which ServiceSlot returns just as it
      // does for a type never set.
      s = service;
      return;
    }
  services_.emplace_back(type, service);
}

void* World::ServiceSlot(std::type_index type) const {
  for (const auto& [t, s] : services_)
    if (t == type) return s;
  return nullptr;
}

namespace {
// The sort is stable, so systems of equal Order() keep the order in which they were created.
void SortSystems(std::vector<WorldSystem*>& systems) {
  std::stable_sort(systems.begin(), systems.end(),
                   [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
}
}  // namespace

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> s) {
  WorldSystem* raw = s.get();
  systems_.emplace(type, std::move(s));
  systemOrder_.push_back(raw);
  // Sorting during a pass would shift systems under the loop's index. With orders 0 and 10, a
  // system of order -5 added while the first one runs would move 0 to index 1, so it would run
  // twice and 10 not at all.
  if (systemPasses_ == 0)
    SortSystems(systemOrder_);
  else
    systemsUnsorted_ = true;
}

template <class Fn>
void World::ForEachSystem(Fn fn) {
  // A count and not a flag, because a hook may start a pass of its own, for instance by loading a
  // scene. Only the outermost pass brings it back to 0 and sorts.
  ++systemPasses_;
  // A hook may create a system (a component's first use of it): it is appended, and joins
  // from the next pass on.
  const std::size_t n = systemOrder_.size();
  for (std::size_t i = 0; i < n; ++i) fn(*systemOrder_[i]);
  if (--systemPasses_ == 0 && systemsUnsorted_) {
    systemsUnsorted_ = false;
    SortSystems(systemOrder_);
  }
}

GameObject& World::CreateDetached(std::string name) {
  ++structureVersion_;
  // Each object has its own allocation, so the returned reference stays valid when objects_ grows.
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  return *objects_.back();
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  GameObject& go = CreateDetached(std::move(name));
  // The parent is set before the object counts as in the scene. Passing false leaves the local
  // pose as it is, now read relative to that parent.
  if (parent) go.transform().SetParent(parent, false);
  go.inScene_ = true;
  go.RefreshActive();
  return go;
}

void World::AwakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  c.awoken_ = true;
  c.order_ = NextOrder();
  // Listed even while disabled: the phase loops skip whatever is not live, so turning a component
  // on or off never touches these lists.
  if (c.hooks_ & kHookUpdate) update_.push_back(&c);
  if (c.hooks_ & kHookFixedUpdate) fixed_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) late_.push_back(&c);
  pendingStart_.push_back(&c);
  c.Awake();
  GameObject& go = c.gameObject();
  // The state is read only after Awake, as that hook may itself disable the component or
  // deactivate its object.
  if (c.enabled_ && go.activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  if (c.live_ || c.destroyed_) return;
  c.live_ = true;
  ++structureVersion_;
  // RunStarts swaps the queue into a local list, so a component enabled by another's Start may not
  // be found here and gets a second entry. The started_ check in RunStarts drops the spare one.
  if (!c.started_ &&
      std::find(pendingStart_.begin(), pendingStart_.end(), &c) == pendingStart_.end())
    pendingStart_.push_back(&c);
  c.OnEnable();
}

// Only a live component gets OnDisable, so each call answers an earlier OnEnable, and repeated
// calls do nothing.
void World::DisableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  ++structureVersion_;
  c.OnDisable();
}

void World::OnObjectDeactivated(GameObject& go) {
  scheduler_.StopAllOf(go);
}

void World::Adopt(std::vector<std::unique_ptr<GameObject>> built, Transform* parent) {
  std::vector<GameObject*> order;
  order.reserve(built.size());
  for (auto& go : built) {
    // The raw pointer is kept because ownership moves into objects_ below, while ActivateBuilt
    // still needs this batch in file order.
    order.push_back(go.get());
    if (parent && !go->transform().parent()) go->transform().SetParent(parent, false);
    objects_.push_back(std::move(go));
  }
  ++structureVersion_;
  ActivateBuilt(order);
}

void World::ActivateBuilt(const std::vector<GameObject*>& built) {
  for (GameObject* go : built)
    for (std::size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->OnLoad();
  // The whole batch is marked before the first activation, so an Awake that searches with
  // includeInactive also finds objects further down the file.
  for (GameObject* go : built) go->inScene_ = true;
  // Parents before children: file order already lists a parent before its children, but
  // RefreshActive recurses anyway, so roots are enough.
  for (GameObject* go : built)
    if (!go->transform().parent() || go->transform().parent()->gameObject().inScene_) {
      // Children already switched on through their parent are passed over here.
      if (!go->activeInHierarchy_) go->RefreshActive();
    }
}

GameObject* World::Instantiate(const Template& tpl, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
  std::string error;
  GameObject* root =
      SceneLoader::InstantiateTemplate(*this, tpl, position, rotation, parent, &error);
  if (!root && !error.empty()) Log::Error(error);
  return root;
}

void World::Destroy(GameObject* go, float delay) {
  if (!go) return;
  DT_ASSERT(&go->world() == this, "an object is destroyed by a world it is not in");
  // A delay of 2 asked for at time 10 falls due in the first frame whose time reaches 12. A time
  // scale of 0 holds it back.
  if (delay > 0)
    delayedDestroy_.push_back({go, {}, time_.time + delay});
  else
    destroyObjects_.push_back(go);
}

void World::Destroy(Component* c, float delay) {
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a transform cannot be removed from '" + c->gameObject().Path() + "'");
    return;
  }
  if (delay > 0)
    delayedDestroy_.push_back({{}, c, time_.time + delay});
  else
    destroyComponents_.push_back(c);
}

GameObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    // "A/B/C" splits into the root name "A" and the rest "B/C". Several roots may share a name, so
    // each is tried until one leads to an active object; a path never falls back to the plain name
    // search.
    std::string_view first = name.substr(0, name.find('/'));
    std::string_view rest = name.substr(name.find('/') + 1);
    for (const auto& go : objects_)
      if (go->inScene_ && !go->destroyed_ && !go->transform().parent() && go->name() == first)
        if (Transform* t = go->transform().Find(rest))
          if (t->gameObject().activeInHierarchy_) return &t->gameObject();
    return nullptr;
  }
  for (const auto& go : objects_)
    if (go->activeInHierarchy_ && !go->destroyed_ && go->name() == name) return go.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  // Scans in the order objects joined the world, so the earliest match wins. An object merely
  // queued for destruction is still found until DestroyNow marks it.
  for (const auto& go : objects_)
    if (go->activeInHierarchy_ && !go->destroyed_ && go->tag() == tag) return go.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (go->activeInHierarchy_ && !go->destroyed_ && go->tag() == tag) out.push_back(go.get());
  return out;
}

void World::RunStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> due;
  // Swapped out, so components that Start hooks create join the emptied queue and start next
  // frame.
  due.swap(pendingStart_);
  for (std::size_t i = 0; i < due.size(); ++i) {
    Component* c = due[i];
    if (c->destroyed_ || c->started_) continue;
    if (!c->live_) {
      pendingStart_.push_back(c);  // starts when it is first enabled and active
      continue;
    }
    // Set before the hook, so a component that turns itself off and on inside Start is not queued
    // again by EnableComponent.
    c->started_ = true;
    c->Start();
  }
}

void World::RunFixedStep() {
  time_.inFixedStep = true;
  const float frameDelta = time_.deltaTime;
  // Hooks that read deltaTime see the fixed step here; the frame's own value is put back before
  // Update runs.
  time_.deltaTime = time_.fixedDeltaTime;
  time_.fixedTime += time_.fixedDeltaTime;
  const std::size_t n = fixed_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = fixed_[i];
    if (c->live_ && c->started_ && !c->destroyed_) c->FixedUpdate();
  }
  scheduler_.ResumeFixed();
  ForEachSystem([this](WorldSystem& s) { s.FixedStep(time_.fixedDeltaTime); });
  time_.deltaTime = frameDelta;
  time_.inFixedStep = false;
}

void World::Frame(double dtIn) {
  DT_ASSERT(!inFrame_, "a frame runs inside a frame");
  const CurrentScope current(this);
  // Clears the flag on every way out, an exception from a hook included, so the next frame can
  // run.
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  const float dt = static_cast<float>(std::max(0.0, dtIn));
  ++time_.frameCount;
  scheduler_.SetFrame(time_.frameCount);
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.realtimeSinceStartup += dt;
  const float scale = std::max(0.0f, time_.timeScale);
  // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a frame of 0.5 s
  // advances scaled time by 0.2, while the unscaled times take the full 0.5.
  const float scaled = std::min(dt, time_.maximumDeltaTime) * scale;
  time_.deltaTime = scaled;
  time_.time += scaled;
  time_.timeSinceLevelLoad += scaled;

  ForEachSystem([](WorldSystem& s) { s.PollInput(); });
  // Starts come before the fixed steps and updates, as those loops skip a component that has not
  // started.
  RunStarts();

  fixedAccumulator_ += scaled;
  const double fixedDt = time_.fixedDeltaTime;
  int steps = 0;
  // With a step of 0.02, a scaled frame of 0.05 runs two steps and carries 0.01 over. The 1e-9
  // lets a step run when rounding leaves the sum a hair short.
  while (fixedAccumulator_ + 1e-9 >= fixedDt && fixedDt > 0) {
    fixedAccumulator_ -= fixedDt;
    if (++steps > 16) {  // never spiral: drop what a slow frame cannot catch up
      fixedAccumulator_ = 0;
      break;
    }
    RunFixedStep();
  }

  const std::size_t nu = update_.size();
  for (std::size_t i = 0; i < nu; ++i) {
    Component* c = update_[i];
    if (c->live_ && c->started_ && !c->destroyed_) c->Update();
  }
  ForEachSystem([scaled](WorldSystem& s) { s.Update(scaled); });

  scheduler_.ResumeFrame();
  if (!delayedDestroy_.empty()) {
    for (auto& d : delayedDestroy_)
      if (time_.time >= d.due) {
        if (GameObject* go = d.go.get()) destroyObjects_.push_back(go);
        if (Component* c = d.component.get()) destroyComponents_.push_back(c);
        // Marks the entry as handed over, for the erase below. Its target still gets LateUpdate
        // and Render this frame, as the queue is processed after them.
        d.due = -1;
      }
    std::erase_if(delayedDestroy_, [](const Delayed& d) { return d.due < 0; });
  }

  const std::size_t nl = late_.size();
  for (std::size_t i = 0; i < nl; ++i) {
    Component* c = late_[i];
    if (c->live_ && c->started_ && !c->destroyed_) c->LateUpdate();
  }

  ForEachSystem([](WorldSystem& s) { s.Render(); });
  scheduler_.ResumeEndOfFrame();
  ProcessDestroyQueue();
  scheduler_.Sweep();
  // Comes last because UnloadScene empties the very lists that the phases above walk.
  RunPendingLoad();
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  DisableComponent(c);
  scheduler_.StopAll(c);
  scheduler_.CancelInvokesOf(c);
  // A component that never awoke gets no OnDestroy.
  if (c.awoken_) c.OnDestroy();
  c.destroyed_ = true;
  listsDirty_ = true;
  ++structureVersion_;
}

void World::DestroyNow(GameObject& go) {
  if (go.destroyed_) return;
  // Children first, as their hooks may still look at the parent.
  std::vector<Transform*> kids = go.transform().children();
  // Walks a copy of the child list, so a hook that re-parents something does not disturb the loop.
  for (Transform* k : kids) DestroyNow(k->gameObject());
  // Every component of the object is disabled before the first OnDestroy; DestroyComponentNow then
  // finds them no longer live and does not repeat OnDisable.
  for (auto& c : go.components_) DisableComponent(*c);
  scheduler_.StopAllOf(go);
  for (auto& c : go.components_) DestroyComponentNow(*c);
  go.destroyed_ = true;
  go.activeInHierarchy_ = false;
  listsDirty_ = true;
  ++structureVersion_;
}

void World::CompactLists() {
  auto dead = [](Component* c) { return c->destroyed_; };
  // These lists do not own their components, so the dead must leave them before the memory is
  // freed below.
  std::erase_if(update_, dead);
  std::erase_if(fixed_, dead);
  std::erase_if(late_, dead);
  std::erase_if(pendingStart_, dead);
  // Free destroyed components, then destroyed objects (detached from their parents first).
  for (auto& go : objects_) {
    if (go->destroyed_) continue;
    std::erase_if(go->components_,
                  [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  }
  for (auto& go : objects_)
    if (go->destroyed_) {
      Transform& t = go->transform();
      // A dead parent needs no such care: its own child list is cleared in this same loop.
      if (t.parent_ && !t.parent_->gameObject().destroyed_) {
        auto& sib = t.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      }
      t.parent_ = nullptr;
      t.children_.clear();
    }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return go->destroyed_; });
  listsDirty_ = false;
  ++structureVersion_;
}

// Runs at most eight rounds; whatever hooks queue beyond that waits for the next call, so hooks
// that keep destroying cannot hold up the frame forever.
void World::ProcessDestroyQueue() {
  // Destruction hooks may queue more destruction: drain until quiet.
  for (int guard = 0; guard < 8 && (!destroyObjects_.empty() || !destroyComponents_.empty());
       ++guard) {
    // Requests made by hooks land in the emptied member and are taken in the next round.
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(*c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& r : objs)
      if (GameObject* go = r.get()) DestroyNow(*go);
  }
  if (listsDirty_) {
    scheduler_.Sweep();  // frames of sequences owned by the dead go before the owners
    CompactLists();
  }
}

void World::UnloadScene() {
  ForEachSystem([](WorldSystem& s) { s.OnSceneUnload(); });
  // DestroyNow recurses into children, so the roots suffice. The pointers stay valid throughout,
  // as nothing is freed before CompactLists.
  std::vector<GameObject*> roots;
  for (auto& go : objects_)
    if (!go->transform().parent()) roots.push_back(go.get());
  for (GameObject* go : roots) DestroyNow(*go);
  destroyObjects_.clear();
  destroyComponents_.clear();
  delayedDestroy_.clear();
  // Sequences go before the objects that own them are freed, as in ProcessDestroyQueue.
  scheduler_.Clear();
  CompactLists();
  update_.clear();
  fixed_.clear();
  late_.clear();
  pendingStart_.clear();
  objects_.clear();
}

void World::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  for (auto& go : objects_)
    for (std::size_t i = 0; i < go->components_.size(); ++i)
      if (go->components_[i]->awoken_) go->components_[i]->OnApplicationQuit();
}

void World::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

void World::RequestSceneLoad(int buildIndex) {
  // The last request of a frame wins; a negative index means that none is pending.
  pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> World::RequestSceneLoadAsync(int buildIndex) {
  // Only the newest background load stays pending. The caller shares the handle and may keep it
  // after the world lets go.
  if (pendingAsync_) pendingAsync_->Supersede();
  auto op = AsyncOperation::Begin(buildIndex, clock_->fixedStep() ? kFixedClockLoadFrames : 0);
  pendingAsync_ = op;
  return op;
}

bool World::ReplaceScene(const std::string& file, int index, const void* parsedDoc,
                         std::string* error) {
  const CurrentScope current(this);
  std::string err;
  // parsedDoc must point to a SceneDoc or be null, in which case Prepare works from the file.
  auto scene =
      parsedDoc ? SceneLoader::Prepare(*this, file, *static_cast<const SceneDoc*>(parsedDoc), &err)
                : SceneLoader::Prepare(*this, file, &err);
  if (!scene) {
    // Logged only when the caller passed no place for the error; lastLoadError_ is set either way.
    if (!error) Log::Error(err);
    lastLoadError_ = err;
    if (error) *error = err;
    return false;
  }
  // The new scene is valid: only now does the old one go.
  std::vector<std::unique_ptr<GameObject>> built = SceneLoader::Detach(*this, *scene);
  // The new objects are held in `built`, outside objects_, so emptying the old scene leaves them
  // alone.
  UnloadScene();
  // Index, name, count and level time are set before Adopt, so the new scene's first hooks already
  // read the new values.
  sceneIndex_ = index;
  ++scenesLoaded_;
  sceneName_ = scene->name;
  time_.timeSinceLevelLoad = 0;
  Adopt(std::move(built));
  ForEachSystem([](WorldSystem& s) { s.OnSceneLoaded(); });
  return true;
}

bool World::LoadSceneNow(int buildIndex, std::string* error) {
  std::string file, err;
  if (!SceneManager::ScenePath(buildIndex, &file, &err)) {
    if (!error) Log::Error(err);
    lastLoadError_ = err;
    if (error) *error = err;
    return false;
  }
  return ReplaceScene(file, buildIndex, nullptr, error);
}

bool World::LoadSceneFile(const std::string& path, std::string* error) {
  // A scene loaded by path has no build index, hence -1.
  return ReplaceScene(path, -1, nullptr, error);
}

void World::RunPendingLoad() {
  if (pendingAsync_ && pendingAsync_->ReadyToBuild()) {
    // Taken out of the member first, so a background load requested by the new scene's hooks
    // becomes the pending one and does not supersede this one.
    auto op = std::move(pendingAsync_);
    pendingAsync_.reset();
    if (op->failed()) {
      // Recorded like a failed load at once, so the app can stop instead of waiting.
      Log::Error(op->error());
      lastLoadError_ = op->error();
    } else {
      ReplaceScene(op->file(), op->buildIndex(), &op->doc(), nullptr);
    }
    op->Finish();
  }
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared before loading, so a request made by the new scene's hooks is kept for the next
    // frame.
    pendingLoad_ = -1;
    LoadSceneNow(index);
  }
}

}  // namespace dt
