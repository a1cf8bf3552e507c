// Feeds the scene loader thousands of deterministic mutations of a valid scene: it must
// report or accept each one, never crash, hang or leak (the sanitizer build checks).
#include <gtest/gtest.h>

#include <random>

#include "TestComponents.h"
#include "platform/core/SceneLoader.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

using nlohmann::json;

// A valid scene that uses plain fields, references, a reference list, a nested child, a parent
// given by id and an inactive object, so mutations can reach the loader code for each of them.
const char* kSeedScene = R"({"name": "m", "objects": [
  {"id": "p", "name": "Player", "tag": "Player", "layer": 3, "position": [1, 2, 3],
   "rotation": [0, 90, 0], "scale": [1, 1, 1],
   "components": [{"type": "Recorder", "enabled": true, "fields": {
      "hp": 30, "count": 4, "label": "hi", "flag": true, "offset": [1, 0, 0],
      "target": {"ref": "gun"}, "other": {"ref": "gun", "component": "Recorder"},
      "targets": [{"ref": "gun"}, {"ref": "p"}]}}],
   "children": [{"id": "c1", "name": "Child", "components": [{"type": "Recorder"}]}]},
  {"id": "gun", "name": "Gun", "parent": "p", "active": false,
   "components": [{"type": "Recorder", "fields": {"hp": 5}}]}
]})";

json RandomValue(std::mt19937& rng) {
  switch (rng() % 9) {
    case 0:
      return nullptr;
    case 1:
      return true;
    case 2:
      // The cast comes before the subtraction because rng() is unsigned; without it small values
      // would wrap round to huge ones. The range is -1000 to 999.
      return static_cast<int>(rng() % 2000) - 1000;
    case 3:
      return 1e300;
    case 4:
      return "x";
    case 5:
      return json::array({1, 2});
    case 6:
      return json::object({{"ref", "p"}});
    case 7:
      return json::object({{"asset", "nope"}});
    default:
      return json::array();
  }
}

// Picks a random node of the document (by walking) and changes it.
void MutateTree(json& j, std::mt19937& rng, int depth = 0) {
  // A filled container is entered three times in four and otherwise changed itself, so even the
  // root can be hit. The depth limit bounds the walk, and each call changes at most one node.
  if ((j.is_object() || j.is_array()) && !j.empty() && depth < 8 && rng() % 4 != 0) {
    auto it = j.begin();
    std::advance(it, static_cast<long>(rng() % j.size()));
    MutateTree(*it, rng, depth + 1);
    return;
  }
  switch (rng() % 4) {
    case 0:
      j = RandomValue(rng);
      break;
    case 1:
      // Object keys are kept sorted, so this drops the first in that order; at the root that is
      // "name". A change that does not fit the node does nothing, so a document may come through
      // untouched.
      if (j.is_object() && !j.empty()) j.erase(j.begin());
      break;
    case 2:
      if (j.is_array()) j.push_back(RandomValue(rng));
      break;
    default:
      if (j.is_object()) j["k" + std::to_string(rng() % 5)] = RandomValue(rng);
      break;
  }
}

void MutateText(std::string& s, std::mt19937& rng) {
  // The modulo below would divide by zero on an empty string, which earlier erasures could leave.
  if (s.empty()) return;
  std::size_t i = rng() % s.size();
  switch (rng() % 3) {
    case 0:
      s[i] = static_cast<char>(rng() % 128);
      break;
    case 1:
      // erase stops at the end of the string, so a count past it does no harm.
      s.erase(i, 1 + rng() % 8);
      break;
    default:
      s.insert(i, std::string(1, "{}[],:\"0"[rng() % 8]));
      break;
  }
}

using SceneLoaderMutationTest = SceneFixture;

TEST_F(SceneLoaderMutationTest, MutatedScenesNeverCrash) {
  // With a fixed seed each run makes the same sequence, so a failing round can be repeated.
  std::mt19937 rng(1234);
  const json seed = json::parse(kSeedScene);
  int accepted = 0, rejected = 0;
  for (int round = 0; round < 3000; ++round) {
    SceneDoc doc;
    doc.file = "mutant.json";
    if (round % 3 == 0) {
      std::string text = kSeedScene;
      // The bound is drawn again at each check, so the number of edits is not settled in advance.
      // It is at least one and at most four.
      for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) MutateText(text, rng);
      // With exceptions turned off, bad text gives a discarded value. It never reaches the loader
      // and counts as rejected.
      doc.json = json::parse(text, nullptr, false);
      if (doc.json.is_discarded()) {
        ++rejected;
        continue;
      }
    } else {
      doc.json = seed;
      for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) MutateTree(doc.json, rng);
    }
    std::string error;
    auto scene = SceneLoader::Prepare(world, doc.file, doc, &error);
    if (scene) {
      ++accepted;
      // An accepted scene is also made live and run for one frame, so faults that show only in use
      // come out. Unloading it gives the next round an empty world.
      world.Adopt(SceneLoader::Detach(world, *scene));
      Step();
      world.UnloadScene();
    } else {
      ++rejected;
      EXPECT_NE(error.find("mutant.json"), std::string::npos) << error;
    }
  }
  // Both counts must move, or the mutations would be testing only one of the two ways through the
  // loader.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

}  // namespace
}  // namespace dt::test
