#include "app/Bench.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/BenchStress.h"
#include "app/PrivateDataDir.h"
#include "app/pilot/LevelPilot.h"
#include "level/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/ParticlePhysics.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SettingsStore.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state/Preferences.h"
#include "state/SceneId.h"

namespace dt {

namespace fs = std::filesystem;

namespace {

constexpr long kDefaultFrames = 3600;
constexpr long kStressFrames = 600;
constexpr int kWarmLoads = 5;
constexpr int kStoreWrites = 300;
constexpr long kOutcomeFrames = 300;  // time on the win or lose panel before a retry
// Growth of the peak resident memory from half the frames to the end that still counts as
// flat: allocator noise and a scene reload's high-water mark, not a leak.
constexpr double kFlatMiB = 2;

// Taps that exercise the player, weapons and vehicles; Fire1 is held in bursts.
constexpr const char* kTapButtons[] = {"Jump",   "Crouch",       "Fire2", "Aim",
                                       "Reload", "ThrowGrenade", "Melee", "Inventory",
                                       "Enter",  "BEnter",       "Exit",  "BExit"};

ScriptEvent AxisEvent(InputAxis axis, float value) {
  ScriptEvent e;
  e.action = ScriptEvent::Action::Axis;
  e.axis = axis;
  e.value = value;
  return e;
}

ScriptEvent ButtonEvent(ScriptEvent::Action action, InputButton button, long long frame = 0) {
  ScriptEvent e;
  e.action = action;
  e.button = button;
  e.frame = frame;
  return e;
}

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The value at fraction `q` of the sorted samples.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Frame times counted in buckets 1% wide on a log scale: quantiles within 1%, in the
// same memory for ten frames or ten million, so the peak-memory column measures the game
// and not a list of samples.
class FrameTimes {
 public:
  void Add(double micros) {
    max_ = std::max(max_, micros);
    ++counts_[Bucket(micros)];
    ++count_;
  }
  double Quantile(double q) const {
    if (count_ == 0) return 0;
    if (q >= 1) return max_;
    const auto rank = static_cast<long>(q * static_cast<double>(count_ - 1) + 0.5);
    long seen = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      seen += counts_[b];
      if (seen > rank) return std::min(b == 0 ? kMin : kMin * std::pow(kGrowth, b - 0.5), max_);
    }
    return max_;
  }

 private:
  static constexpr double kMin = 0.1;  // microseconds, the first bucket's top
  static constexpr double kGrowth = 1.01;
  static constexpr std::size_t kBuckets = 2048;  // up to about a minute a frame
  static std::size_t Bucket(double micros) {
    if (micros <= kMin) return 0;
    const double b = std::log(micros / kMin) / std::log(kGrowth) + 1;
    return std::min(static_cast<std::size_t>(b), kBuckets - 1);
  }
  std::array<long, kBuckets> counts_{};
  long count_ = 0;
  double max_ = 0;
};

// Peak resident memory of this process in MiB (VmHWM), or -1 where /proc is missing.
double PeakResidentMiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return -1;
}

// Starts a new peak-memory measurement (Linux resets VmHWM on "5").
void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct LevelFigures {
  int level = 0;
  double median = 0, p99 = 0, max = 0;
  double pausedShare = 0;  // frames at time scale 0
  int restarts = 0;        // the level ended and was started again
  int wins = 0;            // of those, won by the pilot
  long firing = 0;         // frames the pilot fired at an enemy in the crosshair
  double peakMiB = 0;
  // Peak resident memory at half the frames: a run whose memory is flat in the frame count
  // peaks no higher at the end.
  double halfwayPeakMiB = 0;
  bool flat() const { return peakMiB - halfwayPeakMiB <= kFlatMiB; }
  bool content = false;  // the level holds more than its spawn point
  std::string error;
};

// Whether the level's object (its record's) holds anything beside its spawn point: levels
// still waiting for their missions are fought in an empty street.
bool LevelHasContent(int level) {
  const LevelManager* lm = LevelManager::Instance.get();
  if (!lm || level < 1 || level > static_cast<int>(lm->Levels.size())) return false;
  const GameObject* root = lm->Levels[static_cast<std::size_t>(level - 1)].Level_Object.get();
  return root && root->transform().childCount() > 1;
}

LevelFigures BenchLevel(int level, long frames, std::uint64_t seed) {
  LevelFigures fig;
  fig.level = level;
  // Coins won in an earlier level would send the player to the shop first.
  SettingsStore::Instance().DeleteAll();
  SettingsStore::Instance().Save();
  GameState state;  // every level starts as a fresh run would
  Random::InitState(seed + static_cast<std::uint64_t>(level));
  state.manager().CurrentLevel = level;
  ResetPeakResident();
  World world(std::make_unique<FixedClock>(1.0 / 60.0));
  world.SetService(&state);
  ParticlePhysics::Install(world);  // bullets and sparks hit what physics holds
  if (!world.LoadSceneNow(BuildIndex(SceneId::Gameplay), &fig.error)) return fig;
  fig.content = LevelHasContent(level);
  LevelPilot pilot(world);
  pilot.Begin(level);
  // Every retry starts with the coins of the first try: the rewards of a win would
  // otherwise make a store item affordable and send the player to the shop first.
  const int coinsAtStart = GameCurrency::Of(world).Currency();
  FrameTimes micros;
  long paused = 0, overFor = 0;
  for (long f = 0; f < frames; ++f) {
    if (f == frames / 2) fig.halfwayPeakMiB = PeakResidentMiB();
    pilot.Drive();
    const auto start = Clock::now();
    world.Tick();
    micros.Add(MicrosSince(start));
    if (world.time().timeScale == 0) ++paused;
    if (!world.lastLoadError().empty()) {
      fig.error = world.lastLoadError();
      return fig;
    }
    // Won or lost: a few seconds on the outcome panel, then the level starts again, as
    // "retry" would; likewise when the game left for a menu.
    overFor = LevelPilot::LevelOver(world) ? overFor + 1 : 0;
    if (world.activeSceneIndex() != BuildIndex(SceneId::Gameplay) || overFor > kOutcomeFrames) {
      if (GameManager::Of(world).GameStatus.value_or("") == "Win") ++fig.wins;
      ++fig.restarts;
      overFor = 0;
      world.time().timeScale = 1;
      GameManager::Of(world).GameStatus.reset();
      GameManager::Of(world).CurrentLevel = level;
      GameCurrency::Of(world).SetCurrency(coinsAtStart - GameCurrency::Of(world).Currency());
      fig.firing += pilot.firingFrames();
      if (!world.LoadSceneNow(BuildIndex(SceneId::Gameplay), &fig.error)) return fig;
      pilot.Begin(level);
    }
  }
  fig.firing += pilot.firingFrames();
  fig.median = micros.Quantile(0.5);
  fig.p99 = micros.Quantile(0.99);
  fig.max = micros.Quantile(1.0);
  fig.pausedShare = frames > 0 ? static_cast<double>(paused) / static_cast<double>(frames) : 0;
  fig.peakMiB = PeakResidentMiB();
  return fig;
}

// The level numbers the gameplay scene has records for.
int CountLevels(std::string* error) {
  GameState state;
  World world(std::make_unique<FixedClock>(1.0 / 60.0));
  world.SetService(&state);
  ParticlePhysics::Install(world);  // bullets and sparks hit what physics holds
  if (!world.LoadSceneNow(BuildIndex(SceneId::Gameplay), error)) return 0;
  LevelManager* lm = LevelManager::Instance.get();
  if (!lm) {
    *error = "the gameplay scene has no LevelManager";
    return 0;
  }
  return static_cast<int>(lm->Levels.size());
}

struct LoadFigures {
  std::string name;
  double coldMs = -1, warmMs = -1;
  std::string error;
};

// A first load in a fresh process: nothing parsed or cached yet but the OS file cache.
double ColdLoadMs(int scene, const fs::path& dataDir) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(fds[0]);
    double ms = -1;
    if (SettingsStore::Open(dataDir).empty()) {
      GameState state;
      World world(std::make_unique<FixedClock>(1.0 / 60.0));
      world.SetService(&state);
      ParticlePhysics::Install(world);  // bullets and sparks hit what physics holds
      const auto start = Clock::now();
      if (world.LoadSceneNow(scene, nullptr)) ms = MicrosSince(start) / 1000.0;
    }
    const ssize_t n = write(fds[1], &ms, sizeof ms);
    _exit(n == sizeof ms ? 0 : 1);
  }
  close(fds[1]);
  double ms = -1;
  if (read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

std::vector<LoadFigures> BenchLoads(const fs::path& dataDir) {
  std::vector<LoadFigures> out;
  const int scenes = SceneManager::SceneCount();
  // The child must not share this process's store connection.
  SettingsStore::Close();
  std::vector<double> cold;
  for (int s = 0; s < scenes; ++s) cold.push_back(ColdLoadMs(s, dataDir));
  if (std::string error = SettingsStore::Open(dataDir); !error.empty()) {
    out.push_back({"", -1, -1, error});
    return out;
  }
  for (int s = 0; s < scenes; ++s) {
    LoadFigures fig;
    fig.coldMs = cold[static_cast<std::size_t>(s)];
    GameState state;
    World world(std::make_unique<FixedClock>(1.0 / 60.0));
    world.SetService(&state);
    ParticlePhysics::Install(world);  // bullets and sparks hit what physics holds
    if (!world.LoadSceneNow(s, &fig.error)) {
      out.push_back(fig);
      continue;
    }
    fig.name = world.activeSceneName();
    std::vector<double> warm;
    for (int i = 0; i < kWarmLoads; ++i) {
      const auto start = Clock::now();
      if (!world.LoadSceneNow(s, &fig.error)) break;
      warm.push_back(MicrosSince(start) / 1000.0);
    }
    fig.warmMs = Quantile(warm, 0.5);
    out.push_back(fig);
  }
  return out;
}

struct StoreFigures {
  double prefMedian = 0, prefP99 = 0, coinMedian = 0, coinP99 = 0;
};

StoreFigures BenchStore() {
  using Setter = void (Preferences::*)(int);
  static constexpr Setter kSetters[] = {
      &Preferences::SetLevel,         &Preferences::SetRateUs,    &Preferences::SetLevelUnlock,
      &Preferences::SetCurrentPlayer, &Preferences::SetHeadGard,  &Preferences::SetLowerGard,
      &Preferences::SetShieldValue,   &Preferences::SetTimeBucks, &Preferences::SetHealthBucks,
      &Preferences::SetAutoHeadShoot, &Preferences::SetAutoAim,   &Preferences::SetAutoReload,
      &Preferences::SetRevivePotion,  &Preferences::SetLife};
  GameState state;
  Preferences& prefs = state.preferences();
  GameCurrency& coins = state.currency();
  std::vector<double> pref, coin;
  for (int i = 0; i < kStoreWrites; ++i) {
    // Every write changes its value, so every flush has something to commit.
    const auto setter = i % 15;
    const auto start = Clock::now();
    if (setter == 14) {
      prefs.SetTotalBucks(static_cast<float>(i));
    } else {
      (prefs.*kSetters[setter])(1000 + i);
    }
    pref.push_back(MicrosSince(start));
  }
  for (int i = 0; i < kStoreWrites; ++i) {
    const auto start = Clock::now();
    coins.SetCurrency(i % 2 == 0 ? 25 : -20);
    coin.push_back(MicrosSince(start));
  }
  return {Quantile(pref, 0.5), Quantile(pref, 0.99), Quantile(coin, 0.5), Quantile(coin, 0.99)};
}

}  // namespace

void RandomPlayer::Drive(World& world) {
  static const InputAxis kHorizontal = Input::Axis("Horizontal"),
                         kVertical = Input::Axis("Vertical"), kMouseXAxis = Input::Axis("Mouse X"),
                         kMouseYAxis = Input::Axis("Mouse Y");
  static const InputButton kFire = Input::Button("Fire1");
  static const std::array<InputButton, std::size(kTapButtons)> kTaps = [] {
    std::array<InputButton, std::size(kTapButtons)> b;
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = Input::Button(kTapButtons[i]);
    return b;
  }();
  ScriptedInput& script = world.System<InputSystem>().script();
  if (frame_ >= nextMove_) {
    // Mostly forward, sometimes standing still.
    const bool still = Below(5) == 0;
    script.Queue(AxisEvent(kHorizontal, still ? 0 : Uniform(-1, 1)));
    script.Queue(AxisEvent(kVertical, still ? 0 : Uniform(-0.3f, 1)));
    nextMove_ = frame_ + 20 + Below(100);
  }
  if (frame_ >= nextLook_) {
    script.Queue(AxisEvent(kMouseXAxis, Below(3) == 0 ? 0 : Uniform(-4, 4)));
    script.Queue(AxisEvent(kMouseYAxis, Below(2) == 0 ? 0 : Uniform(-1, 1)));
    nextLook_ = frame_ + 5 + Below(40);
  }
  if (fireUntil_ < frame_ && Below(90) == 0) {
    const int burst = 5 + Below(60);
    script.Queue(ButtonEvent(ScriptEvent::Action::Press, kFire));
    script.Queue(ButtonEvent(ScriptEvent::Action::Release, kFire, burst));
    fireUntil_ = frame_ + burst;
  }
  if (Below(25) == 0)
    script.Queue(
        ButtonEvent(ScriptEvent::Action::Tap,
                    kTaps[static_cast<std::size_t>(Below(static_cast<int>(kTaps.size())))]));
  ++frame_;
}

int RunBench(const CommandLine& cl) {
  Log::SetQuiet(true);
  // Never the player's own store: its writes are junk values, and every level starts
  // from an empty store.
  // A --data-dir is made when missing, as the game makes it; the bench's store is a fresh
  // directory inside it.
  fs::path base;
  if (!cl.dataDir.empty()) {
    const DataDirectory::Resolved resolved = DataDirectory::Resolve(fs::path(cl.dataDir));
    if (!resolved.Ok()) {
      std::fprintf(stderr, "downtown: %s\n", resolved.error.c_str());
      return 1;
    }
    base = resolved.path;
  }
  const PrivateDataDir dir(base, "downtown-bench-");
  if (!dir.ok()) {
    std::fprintf(stderr, "downtown: %s\n", dir.error().c_str());
    return 1;
  }
  const fs::path& dataDir = dir.path();
  const std::uint64_t seed = cl.seed.value_or(1);
  const long frames = cl.frames >= 0 ? cl.frames : kDefaultFrames;

  std::string error;
  const int levels = CountLevels(&error);
  if (levels == 0) {
    std::fprintf(stderr, "downtown: %s\n",
                 error.empty() ? "the gameplay scene has no levels" : error.c_str());
    return 1;
  }
  if (cl.level > levels) {
    std::fprintf(stderr, "downtown: --level %d: the gameplay scene has %d levels\n", cl.level,
                 levels);
    return 1;
  }

  std::printf("Downtown benchmark: headless, fixed 1/60 s clock, seed %llu\n",
              static_cast<unsigned long long>(seed));
  std::printf(
      "Input: the level pilot through the virtual joystick (hunts enemies, then the "
      "finish point)\n\n");
  std::printf(
      "Frame cost, %ld frames a level (simulation: everything but rendering; restarts: "
      "won or lost, then retried; firing: frames spent shooting an enemy in sight; content: "
      "none for a level with nothing but its spawn point yet)\n",
      frames);
  std::printf(
      "Memory: peak RSS at half the frames and at the end; flat when it grew by at most "
      "%.0f MiB\n",
      kFlatMiB);
  std::printf("%5s %10s %10s %10s %7s %8s %5s %7s %9s %9s %7s %8s\n", "level", "median us",
              "p99 us", "max us", "paused", "restarts", "wins", "firing", "half MiB", "end MiB",
              "memory", "content");
  int status = 0;
  for (int level = cl.level > 0 ? cl.level : 1; level <= (cl.level > 0 ? cl.level : levels);
       ++level) {
    const LevelFigures f = BenchLevel(level, frames, seed);
    if (!f.error.empty()) {
      std::printf("%5d  failed: %s\n", level, f.error.c_str());
      status = 1;
      continue;
    }
    std::printf("%5d %10.1f %10.1f %10.1f %6.0f%% %8d %5d %7ld %9.1f %9.1f %7s %8s\n", f.level,
                f.median, f.p99, f.max, 100 * f.pausedShare, f.restarts, f.wins, f.firing,
                f.halfwayPeakMiB, f.peakMiB, f.flat() ? "flat" : "grows",
                f.content ? "yes" : "none");
    // Memory that grows with the frame count runs out in a long session.
    if (!f.flat()) status = 1;
    std::fflush(stdout);
  }

  if (!RunStressTable(kStressFrames, seed)) status = 1;

  std::printf("\nScene load (cold: first load in a fresh process; warm: median of %d reloads)\n",
              kWarmLoads);
  std::printf("%5s %-16s %10s %10s\n", "scene", "name", "cold ms", "warm ms");
  const auto loads = BenchLoads(dataDir);
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const LoadFigures& l = loads[i];
    if (!l.error.empty()) {
      std::printf("%5zu  failed: %s\n", i, l.error.c_str());
      status = 1;
      continue;
    }
    std::printf("%5zu %-16s %10.3f %10.3f\n", i, l.name.c_str(), l.coldMs, l.warmMs);
  }

  const StoreFigures s = BenchStore();
  std::printf("\nSettings store in %s (%d writes each, every one flushed)\n",
              dataDir.string().c_str(), kStoreWrites);
  std::printf("%-44s %10s %10s\n", "write", "median us", "p99 us");
  std::printf("%-44s %10.1f %10.1f\n", "Preferences property (15 keys and a flush)", s.prefMedian,
              s.prefP99);
  std::printf("%-44s %10.1f %10.1f\n", "GameCurrency.Currency (1 key and a flush)", s.coinMedian,
              s.coinP99);
  return status;
}

}  // namespace dt
