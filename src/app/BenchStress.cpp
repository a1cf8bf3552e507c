#include "app/BenchStress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/EnemyBehaviour.h"
#include "ai/Papolation.h"
#include "ai/TerrorBehaviour1.h"
#include "app/pilot/LevelPilot.h"
#include "level/LevelManager.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/kits/SquadAgent.h"
#include "platform/kits/SquadCaptain.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticlePhysics.h"
#include "platform/store/SettingsStore.h"
#include "player/playercontroller.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state/Preferences.h"
#include "state/SceneId.h"

namespace dt {

namespace {

constexpr int kLevel = 1;
// Characters added per row, fighters and civilians together; each row doubles the last, so growth
// faster than linear shows directly.
constexpr int kCounts[] = {10, 20, 40, 80, 160};
// Frames the level pilot gets to close the briefing before the street fills.
constexpr long kBriefingFrames = 150;
// Frames after spawning before the timing starts: gunmen find the player, walkers start.
constexpr long kSettleFrames = 60;
// Gunmen stand on a ring this far from the player: well inside their 30 m sight.
constexpr float kRingNear = 8, kRingFar = 22;
// The city's blocks (see tools/scenegen/city.py): block centres on a 74 m pitch, the
// sidewalk strip between the building line (26 m) and the block edge (30 m).
constexpr float kFirstBlock = -185, kPitch = 74, kSidewalk = 28;

using Clock = std::chrono::steady_clock;

// Nearest-rank quantile; the vector is taken by value so that sorting leaves the caller's samples
// in order. With 600 samples, q = 0.99 gives 0.99 * 599 + 0.5 = 593.51, so index 593 is returned.
// An empty list yields 0.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Snaps a coordinate to the nearest of six block centres, -185 to 185. For x = 40, 225 / 74 rounds
// to 3, giving 37; x = 300 rounds to 7 and is clamped to 5, giving 185, so a position beyond the
// last block still gets a real one.
float BlockCentre(float x) {
  const float k = std::round((x - kFirstBlock) / kPitch);
  return kFirstBlock + std::clamp(k, 0.0f, 5.0f) * kPitch;
}

struct StressRow {
  int n = 0;
  double median = 0, p99 = 0;
  std::string error;
};

StressRow StressRun(int n, long frames, std::uint64_t seed) {
  StressRow row;
  row.n = n;
  SettingsStore::Instance().DeleteAll();
  SettingsStore::Instance().Save();
  GameState state;  // every run starts as a fresh one would
  Random::InitState(seed + static_cast<std::uint64_t>(n));
  state.manager().CurrentLevel = kLevel;
  World world(std::make_unique<FixedClock>(1.0 / 60.0));
  world.SetService(&state);
  ParticlePhysics::Install(world);  // bullets and sparks hit what physics holds
  if (!world.LoadSceneNow(BuildIndex(SceneId::Gameplay), &row.error)) return row;
  const Template* gunmanTpl =
      AssetRegistry::Get().Find<Template>("templates/enemies/gunman_moving");
  const Template* civilianTpl =
      AssetRegistry::Get().Find<Template>("templates/life/civilian_walker");
  const Template* agentTpl = AssetRegistry::Get().Find<Template>("templates/life/squad_agent");
  if (!gunmanTpl || !civilianTpl || !agentTpl) {
    row.error = "the gunman, squad agent or civilian template is missing";
    return row;
  }
  LevelPilot pilot(world);
  pilot.Begin(kLevel);
  for (long f = 0; f < kBriefingFrames; ++f) {
    pilot.Drive();
    world.Tick();
  }
  pilot.Release();
  LevelManager* lm = LevelManager::Instance.get();
  GameObject* player = lm ? lm->Player_Main.get() : nullptr;
  playercontroller* pc = player ? player->GetComponent<playercontroller>() : nullptr;
  if (!pc) {
    row.error = "no player in the gameplay scene";
    return row;
  }
  if (!NavMesh::available()) {
    row.error = "the city has no navigation mesh";
    return row;
  }
  // Only the characters of this row: the level's own ones stand down.
  for (const auto& go : world.objects())
    if (go->GetComponent<EnemyBehaviour>()) go->SetActive(false);

  const Vector3 home = player->transform().position();
  // Every other fighter is a squad agent of the tactical kit, in one squad round a captain.
  const int fighters = n / 2, walkers = n - fighters;
  SquadCaptain* captain = nullptr;
  std::vector<Ref<SquadAgent>> squad;
  for (int i = 0; i < fighters; ++i) {
    const float angle = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(fighters);
    const float r = kRingNear + (kRingFar - kRingNear) * static_cast<float>(i % 7) / 6.0f;
    NavMeshHit hit;
    const Vector3 want = home + Vector3{std::cos(angle) * r, 0, std::sin(angle) * r};
    const Vector3 at = NavMesh::SamplePosition(want, &hit, 10) ? hit.position : want;
    GameObject* g = world.Instantiate(i % 2 ? *agentTpl : *gunmanTpl, at, Quaternion::identity());
    if (!g) continue;
    if (auto* agent = g->GetComponent<SquadAgent>()) {
      if (!captain)
        captain = &g->AddComponent<SquadCaptain>();
      else
        squad.emplace_back(agent);
      continue;
    }
    if (auto* brain = g->GetComponent<TerrorBehaviour1>()) {
      brain->enemyLevel = 1;  // stands and fights
      brain->targets = {player, player, player};
      brain->target = player;
      brain->setAttack();
    }
  }
  if (captain) captain->SetSquad(squad);
  // Civilians walk the sidewalk of the block nearest the player, from spread places, corner
  // to corner as in the city (the corner triggers send them on).
  const float cx = BlockCentre(home.x), cz = BlockCentre(home.z);
  const Vector3 corners[4] = {{cx - kSidewalk, 0, cz - kSidewalk},
                              {cx + kSidewalk, 0, cz - kSidewalk},
                              {cx + kSidewalk, 0, cz + kSidewalk},
                              {cx - kSidewalk, 0, cz + kSidewalk}};
  std::vector<Ref<GameObject>> points;
  for (const Vector3& c : corners) {
    GameObject& p = world.CreateObject("CivilianPoint");
    p.SetTag("CivilainPoint");
    p.transform().SetPosition(c);
    BoxCollider& box = p.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2.4f, 2, 2.4f};
    box.center = {0, 1, 0};
    box.triggerTag = "Civilian";
    points.emplace_back(&p);
  }
  for (int i = 0; i < walkers; ++i) {
    const int side = i % 4;
    const float t = static_cast<float>(i / 4) / static_cast<float>(std::max(1, walkers / 4));
    const Vector3 want = corners[side] + (corners[(side + 1) % 4] - corners[side]) * t;
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(want, &hit, 6)) continue;
    GameObject* c = world.Instantiate(*civilianTpl, hit.position, Quaternion::identity());
    if (!c) continue;
    if (auto* walk = c->GetComponent<Papolation>()) walk->TargetPoiints = points;
  }
  for (long f = 0; f < kSettleFrames; ++f) world.Tick();

  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(frames));
  for (long f = 0; f < frames; ++f) {
    pc->hitpoints = pc->maxhitpoints;  // the fight goes on for the whole run
    const auto start = Clock::now();
    world.Tick();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!world.lastLoadError().empty()) {
      row.error = world.lastLoadError();
      return row;
    }
  }
  row.median = Quantile(micros, 0.5);
  row.p99 = Quantile(micros, 0.99);
  return row;
}

}  // namespace

bool RunStressTable(long frames, std::uint64_t seed) {
  std::printf(
      "\nStress: N characters around the player in level %d's street, %ld frames each; half "
      "gunmen and squad agents fighting him, half civilians walking the sidewalk corner to corner, "
      "keeping "
      "clear of each other (no traffic cars yet)\n",
      kLevel, frames);
  std::printf("%5s %10s %10s\n", "N", "median us", "p99 us");
  bool ok = true;
  for (int n : kCounts) {
    const StressRow r = StressRun(n, frames, seed);
    if (!r.error.empty()) {
      std::printf("%5d  failed: %s\n", n, r.error.c_str());
      ok = false;
      continue;
    }
    std::printf("%5d %10.1f %10.1f\n", r.n, r.median, r.p99);
    std::fflush(stdout);
  }
  return ok;
}

}  // namespace dt
