/*
 * Maps build indexes to scene files through a cached list, and reads and parses a scene on a
 * worker thread while frames go on. Begin resolves the path and starts Run; ReadyToBuild is then
 * polled until the scene may be built, and Finish or Supersede joins the worker. The document,
 * error and failure flag are plain members handed over by parsed_, which the worker stores last,
 * so read them only after parsed() or a join. The build list is shared under its own mutex.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace dt {

namespace {
struct BuildList {
  std::mutex mutex;
  bool loaded = false;
  std::string root;
  std::vector<std::string> scenes;
  std::string error;
};
BuildList& List() {
  static BuildList l;
  return l;
}

// Far above any list of scenes.
constexpr std::size_t kMaxBuildListBytes = 1024 * 1024;

int TestDelayMs() {
  const char* v = std::getenv("DOWNTOWN_SLOW_LOADS_MS");
  return v ? std::clamp(std::atoi(v), 0, 10000) : 0;
}
}  // namespace

void SceneManager::Reload() {
  std::lock_guard lock(List().mutex);
  List().loaded = false;
}

bool SceneManager::ScenePath(int buildIndex, std::string* path, std::string* error) {
  BuildList& l = List();
  std::lock_guard lock(l.mutex);
  const std::string root = AssetRegistry::Get().root();
  if (!l.loaded || l.root != root) {
    // Set before reading, so a failed read is cached too and repeats its message until Reload or a
    // new root.
    l.loaded = true;
    l.root = root;
    l.scenes.clear();
    l.error.clear();
    std::string file = root + "/scenes/build.json";
    std::string text;
    const bool read = BoundedFile::Read(file, kMaxBuildListBytes, "build list", &text, &l.error);
    nlohmann::json j;
    std::string bad;
    if (!read) {
      // l.error says why.
    } else if (bad = BoundedFile::ParseJson(text, &j); !bad.empty()) {
      l.error = file + ": " + bad;
    } else if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
      l.error = file + ": expected {\"scenes\": [\"scenes/<file>.json\", ...]}";
    } else {
      for (auto& s : j["scenes"]) {
        // One bad entry empties the whole list; skipping it would shift every later build index.
        if (!s.is_string()) {
          l.error = file + ": every scene entry must be a path string";
          l.scenes.clear();
          break;
        }
        l.scenes.push_back(root + "/" + s.get<std::string>());
      }
    }
  }
  if (!l.error.empty()) {
    if (error) *error = l.error;
    return false;
  }
  if (buildIndex < 0 || buildIndex >= static_cast<int>(l.scenes.size())) {
    if (error)
      *error = "scene index " + std::to_string(buildIndex) + " is not in the build list (0.." +
               std::to_string(static_cast<int>(l.scenes.size()) - 1) + ")";
    return false;
  }
  *path = l.scenes[static_cast<std::size_t>(buildIndex)];
  return true;
}

int SceneManager::SceneCount() {
  std::string p;
  // Called only to fill the cache. The lock comes after it because the mutex is not recursive. A
  // bad list counts as 0.
  ScenePath(0, &p, nullptr);
  std::lock_guard lock(List().mutex);
  return static_cast<int>(List().scenes.size());
}

void SceneManager::LoadScene(int buildIndex) {
  if (World* w = World::Current()) w->RequestSceneLoad(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (World* w = World::Current()) return w->RequestSceneLoadAsync(buildIndex);
  return AsyncOperation::Begin(buildIndex);
}

int SceneManager::ActiveSceneIndex() {
  World* w = World::Current();
  return w ? w->activeSceneIndex() : -1;
}

std::shared_ptr<AsyncOperation> AsyncOperation::Begin(int buildIndex, int pacedFrames) {
  std::shared_ptr<AsyncOperation> op(new AsyncOperation());
  op->index_ = buildIndex;
  op->pacedFrames_ = std::max(pacedFrames, 0);
  op->doc_ = std::make_unique<SceneDoc>();
  if (!SceneManager::ScenePath(buildIndex, &op->file_, &op->error_)) {
    // No worker starts for a bad index; parsed_ is set so an unpaced poll still ends and the error
    // can be read.
    op->failed_ = true;
    op->parsed_ = true;
    return op;
  }
  // The raw pointer holds because the destructor joins the worker before any member goes away.
  op->worker_ = std::thread([raw = op.get()] { raw->Run(); });
  return op;
}

bool AsyncOperation::ReadyToBuild() {
  if (pacedFrames_ == 0) return parsed();
  if (done_) return false;
  ++framesSeen_;
  // Parsed (0.9) one frame before the build, as a load from a quick disk shows it.
  const int parsedAt = std::max(pacedFrames_ - 1, 1);
  // With 30 paced frames parsedAt is 29: frame 1 shows 0.9/29, about 0.031, frame 29 shows 0.9 and
  // frame 30 returns true.
  if (framesSeen_ < parsedAt) {
    progress_ = 0.9f * static_cast<float>(framesSeen_) / static_cast<float>(parsedAt);
    return false;
  }
  if (worker_.joinable()) worker_.join();
  progress_ = 0.9f;
  return framesSeen_ >= pacedFrames_;
}

void AsyncOperation::Run() {
  if (const int ms = TestDelayMs(); ms > 0) {
    std::random_device seed;
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, ms)(seed)));
  }
  std::string text;
  const auto progress = [this](std::size_t read, std::size_t expected) {
    // In a paced load ReadyToBuild moves progress_ on the main thread, so the worker leaves it
    // alone. Otherwise 2 of 4 MiB read gives 0.25.
    if (!pacedFrames_ && expected > 0)
      progress_ =
          0.5f * static_cast<float>(std::min(read, expected)) / static_cast<float>(expected);
  };
  if (!BoundedFile::Read(file_, SceneLoader::kMaxSceneBytes, "scene file", &text, &error_,
                         progress)) {
    failed_ = true;
    parsed_ = true;
    return;
  }
  if (!SceneLoader::ParseDoc(text, file_, doc_.get(), &error_)) failed_ = true;
  if (!pacedFrames_) progress_ = 0.9f;
  parsed_ = true;
}

void AsyncOperation::Finish() {
  if (worker_.joinable()) worker_.join();
  progress_ = 1.0f;
  done_ = true;
}

void AsyncOperation::Supersede() {
  if (worker_.joinable()) worker_.join();
  // Set before done_, so whoever sees the load done can already tell it was replaced.
  superseded_ = true;
  done_ = true;
}

AsyncOperation::~AsyncOperation() {
  // Destroying a std::thread that is still joinable would terminate the program.
  if (worker_.joinable()) worker_.join();
}

}  // namespace dt
