#pragma once
// Scenes by build index (data/scenes/build.json). Loading replaces the current scene.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dt {

struct SceneDoc;

// Frames a background load takes on a fixed clock, however fast the worker is: half a
// second of loading screen.
inline constexpr int kFixedClockLoadFrames = 30;

// A scene being read and parsed in the background; the objects are built on the main
// thread at the end of the frame in which parsing finished. A paced load (fixed clock)
// is built at the end of its last frame instead, the main thread waiting for the worker
// if need be, so a scripted run sees every scene at the same frame each time.
//
// Test hook: DOWNTOWN_SLOW_LOADS_MS=N in the environment makes every worker sleep a
// random 0..N ms before reading, as a slow disk would.
class AsyncOperation {
 public:
  ~AsyncOperation();
  // `pacedFrames` > 0: built at the end of the pacedFrames-th frame end that asks
  // ReadyToBuild; 0: as soon as the worker is done.
  static std::shared_ptr<AsyncOperation> Begin(int buildIndex, int pacedFrames = 0);

  // 0..1: reading the file up to 0.5, parsed 0.9, built 1. A paced load moves up to 0.9
  // in even steps of its frames.
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }

  // Main thread, used by the world once per frame end: whether the scene may be built now.
  bool ReadyToBuild();
  bool parsed() const { return parsed_.load(); }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  const std::string& file() const { return file_; }
  int buildIndex() const { return index_; }
  const SceneDoc& doc() const { return *doc_; }
  void Finish();
  // A newer load replaced this one before it was built: it ends unbuilt (done, its worker
  // joined), so whatever waits on it goes on.
  void Supersede();
  bool superseded() const { return superseded_.load(); }

 private:
  AsyncOperation() = default;
  void Run();
  int pacedFrames_ = 0, framesSeen_ = 0;
  std::atomic<float> progress_{0};
  std::atomic<bool> parsed_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> superseded_{false};
  bool failed_ = false;
  std::string error_, file_;
  int index_ = -1;
  std::unique_ptr<SceneDoc> doc_;
  std::thread worker_;
};

class SceneManager {
 public:
  // Replaces the current scene at the end of this frame.
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static int ActiveSceneIndex();
  static int SceneCount();
  // The file of a build index. False with a message for an unknown index or a bad list.
  static bool ScenePath(int buildIndex, std::string* path, std::string* error);
  // Forgets the cached build list (tests that change the data root).
  static void Reload();
};

}  // namespace dt
