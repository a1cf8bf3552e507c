/*
 * Drives scene loading from JSON text through to built objects, covering templates, level files,
 * the asset manifest and background loads. The fixture writes a small data root into a temp folder
 * and points the process-wide AssetRegistry and SceneManager at it, then puts the old root back.
 * Load() writes a scene file and hands back the loader's error text, so a test checks either what
 * was built or which message came out. The Journal shared by Recorder components shows which hooks
 * ran and in what order. The async tests go by build index, where 0 is scenes/a.json and 1 is
 * scenes/b.json.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "TestComponents.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

// A data root of its own in a temp folder: build list, manifest, scenes, templates.
class SceneLoaderTest : public SceneFixture {
 protected:
  // The order matters: the old root is read before SetRoot replaces it, and the manifest and build
  // list are on disk before the registry and SceneManager are pointed at them. The build list
  // names scenes/b.json but no such file is written here; a test that loads index 1 writes it
  // first.
  SceneLoaderTest() {
    // The process id keeps test binaries running side by side apart, and the test name does the
    // same for tests within one process.
    root = fs::temp_directory_path() /
           ("dt-scenes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before its destructor may have left a folder with the same name, and stale
    // files in it would be picked up.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "assets");
    fs::create_directories(root / "templates");
    previousRoot = AssetRegistry::Get().root();
    Write("assets/manifest.json",
          R"({"assets": {"sounds/shot": {"type": "AudioClip", "length": 0.4},
                         "anim/run": {"type": "AnimationClip", "length": 1.0}}})");
    Write("scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
    Write("scenes/a.json", R"({"name": "a", "objects": [{"id": "x", "name": "X"}]})");
    AssetRegistry::Get().SetRoot(root.string());
    SceneManager::Reload();
    // The journal outlives a single test, so entries from an earlier one would upset the exact
    // comparisons below.
    Journal().clear();
  }
  // Points the shared registry back at the old root and reloads the build list from there before
  // the temp folder is deleted, so later tests don't look for files that are gone.
  ~SceneLoaderTest() override {
    AssetRegistry::Get().SetRoot(previousRoot);
    SceneManager::Reload();
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk when Write
  // returns. It doesn't create folders: with a missing parent the stream fails to open and nothing
  // is reported.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Loads a scene given as JSON text; returns the error ("" when it loaded).
  std::string Load(const std::string& text) {
    // The same file is overwritten on each call, which is why the tests look for "t.json" in the
    // errors.
    Write("scenes/t.json", text);
    std::string error;
    world.LoadSceneFile((root / "scenes/t.json").string(), &error);
    return error;
  }

  fs::path root;
  std::string previousRoot;
};

// Covers the field kinds a scene can set in one load. A plain ref fills an object field or a
// transform field depending on what the field holds, while a ref with "component" picks that
// component on the named object. The ref to "gun" comes before gun's own entry in the list, so
// references can't be resolved while the objects are read one by one.
TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndAssets) {
  std::string err = Load(R"({"name": "t", "objects": [
    {"id": "p", "name": "Player", "tag": "Player", "layer": 8, "position": [1, 2, 3],
     "rotation": [0, 90, 0],
     "components": [{"type": "Recorder", "fields": {
        "hp": 30, "count": 4, "label": "hi", "flag": true, "offset": [1, 0, 0],
        "target": {"ref": "gun"}, "other": {"ref": "gun", "component": "Recorder"},
        "targets": [{"ref": "gun"}, {"ref": "p"}], "clip": {"asset": "sounds/shot"}}}]},
    {"id": "gun", "name": "Gun", "parent": "p", "active": false,
     "components": [{"type": "Recorder"}]}
  ]})");
  ASSERT_EQ(err, "");
  GameObject* p = world.FindWithTag("Player");
  ASSERT_NE(p, nullptr);
  auto* r = p->GetComponent<Recorder>();
  EXPECT_EQ(r->hp, 30);
  EXPECT_EQ(r->count, 4);
  EXPECT_EQ(r->label, "hi");
  EXPECT_TRUE(r->flag);
  EXPECT_EQ(p->layer(), 8);
  // A yaw of 90 degrees turns the forward direction from +z to +x, so its x part is close to 1;
  // the tolerance absorbs the rounding of the rotation.
  EXPECT_NEAR(p->transform().forward().x, 1, 1e-4);
  ASSERT_TRUE(r->target);
  EXPECT_EQ(r->target->name(), "Gun");
  EXPECT_FALSE(r->target->activeInHierarchy());
  EXPECT_EQ(r->other.get(), r->target->GetComponent<Recorder>());
  ASSERT_EQ(r->targets.size(), 2u);
  // The second list entry names "p" itself, and the element compares equal to the player's
  // Transform, not to the object.
  EXPECT_EQ(r->targets[1].get(), &p->transform());
  ASSERT_NE(r->clip, nullptr);
  EXPECT_FLOAT_EQ(r->clip->length(), 0.4f);
  // Load hooks run for every component, even inactive ones; creation only for active ones.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Player.OnLoad", "Gun.OnLoad", "Player.Awake",
                                                 "Player.OnEnable"}));
}

// One faulty scene: a label for the trace, the JSON list that becomes the value of "objects", and
// a piece of text the error has to contain.
struct BadCase {
  const char* name;
  const char* objects;
  const char* message;
};

TEST_F(SceneLoaderTest, BadDataStopsWithOneMessageNamingThePlace) {
  // Messages are matched as substrings, so a case lists just the part that matters to it. An
  // object without a name is shown with its id in both places, as in 'a' (a). List elements are
  // counted from 0: in [{"ref": "a"}, 3] the fault is reported at [1].
  const BadCase cases[] = {
      {"unknown field",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"hq": 1}}]}])",
       "object 'a' (a), component 'Recorder': unknown field 'hq'"},
      {"wrong type",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"hp": "x"}}]}])",
       "component 'Recorder', field 'hp': expected a number, got a string"},
      {"int from float",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"count": 1.5}}]}])",
       "field 'count': expected an integer"},
      {"dangling ref",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"target": {"ref": "nope"}}}]}])",
       "field 'target': reference to unknown object 'nope'"},
      {"ref to wrong component",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"other": {"ref": "b"}}}]}, {"id": "b"}])",
       "field 'other': object 'b' has no component"},
      {"unknown asset",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"clip": {"asset": "sounds/none"}}}]}])",
       "field 'clip': unknown asset 'sounds/none'"},
      {"asset of wrong type",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"clip": {"asset": "anim/run"}}}]}])",
       "asset 'anim/run' is a AnimationClip, expected a AudioClip"},
      {"unknown component", R"([{"id": "a", "components": [{"type": "Nope"}]}])",
       "component 'Nope': unknown component type"},
      {"duplicate id", R"([{"id": "a"}, {"id": "a"}])", "object 'a' (a): duplicate object id"},
      {"missing parent", R"([{"id": "a", "parent": "zz"}])", "parent 'zz' does not exist"},
      {"parent cycle", R"([{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}])",
       "would make a cycle"},
      {"bad list element",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"targets": [{"ref": "a"}, 3]}}]}])",
       "field 'targets'[1]: expected {\"ref\": \"objectId\"}"},
      {"unknown object key", R"([{"id": "a", "colour": 1}])", "unknown key 'colour'"},
      {"component missing on an object ref",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"target": {"ref": "b", "component": "Recorder"}}}]}, {"id": "b"}])",
       "field 'target': object 'b' has no component 'Recorder'"},
      {"component missing on a transform ref",
       R"([{"id": "a", "components": [{"type": "Recorder", "fields": {"targets": [{"ref": "a", "component": "Nope"}]}}]}])",
       "field 'targets'[0]: object 'a' has no component 'Nope'"},
  };
  // One world serves all the cases. It starts empty, so a count of 0 after each load shows that no
  // object was left behind, and an empty journal shows that not even OnLoad ran before the fault
  // stopped the load.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err = Load(std::string(R"({"objects": )") + c.objects + "}");
    EXPECT_NE(err.find("t.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(world.ObjectCount(), 0u);  // nothing of a bad scene is built
    EXPECT_TRUE(Journal().empty());
  }
  // Text that isn't JSON at all fails before any object is looked at, and the error still has to
  // name the file.
  EXPECT_NE(Load("{not json").find("t.json"), std::string::npos);
}

// The generators stamp scenes, level files and templates with their licence: it loads as if
// absent, and a misspelt or malformed key next to it is still an error.
TEST_F(SceneLoaderTest, ALicenceStatementLoadsAndChangesNothing) {
  // The fragment ends in a comma and a space so it can be glued in front of the next key of an
  // object.
  const std::string licence = R"("licence": "GPL-3.0-or-later, part of Downtown", )";
  Write("templates/stamped.json",
        "{" + licence + R"("objects": [{"id": "r", "name": "FromTemplate"}]})");
  ASSERT_EQ(Load("{" + licence +
                 R"("name": "t", "objects": [{"id": "x", "name": "X"},
                                     {"id": "i", "template": "templates/stamped"}]})"),
            "");
  EXPECT_NE(world.Find("X"), nullptr);
  EXPECT_NE(world.Find("FromTemplate"), nullptr);
  // X and the template's root make 2: the entry "i" is the template's root object itself, not an
  // extra parent around it.
  EXPECT_EQ(world.ObjectCount(), 2u);

  const std::string objects = R"("objects": [{"id": "x"}]})";
  // The key is accepted but its value is still checked: the number 3 is refused because a string
  // is required.
  EXPECT_NE(Load(R"({"licence": 3, )" + objects).find("\"licence\" must be a string"),
            std::string::npos);
  EXPECT_NE(Load("{" + licence + R"("licenze": "x", )" + objects).find("unknown key 'licenze'"),
            std::string::npos);
}

// Index 0 puts object X into the world. The following load fails because its id is a number, and X
// must still be found, so the old scene may not be cleared before the new data has passed its
// checks.
TEST_F(SceneLoaderTest, BadSceneLeavesCurrentSceneAlone) {
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_NE(Load(R"({"objects": [{"id": 1}]})"), "");
  EXPECT_NE(world.Find("X"), nullptr);
}

// A reference inside a template must point into the same instance, never at the template or at a
// sibling instance. The first half spawns two copies at run time, the second half places one in a
// scene and changes a field.
TEST_F(SceneLoaderTest, TemplatesInstantiateWithInnerReferences) {
  Write("templates/gunman.json", R"({"objects": [
    {"id": "root", "name": "Gunman", "components": [{"type": "Recorder", "fields": {"target": {"ref": "muzzle"}}}]},
    {"id": "muzzle", "name": "Muzzle", "parent": "root", "position": [0, 1, 0]}]})");
  auto* tpl = AssetRegistry::Get().Find<Template>("templates/gunman");
  ASSERT_NE(tpl, nullptr);
  GameObject* a = world.Instantiate(*tpl, {5, 0, 0}, Quaternion::identity());
  GameObject* b = world.Instantiate(*tpl, {-5, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(a && b);
  auto* ra = a->GetComponent<Recorder>();
  EXPECT_EQ(ra->target->transform().parent(), &a->transform());
  // The muzzle sits at local (0, 1, 0) under a root spawned at x = 5, so its world x is 5 too.
  EXPECT_NEAR(ra->target->transform().position().x, 5, 1e-5);
  EXPECT_NE(ra->target.get(), b->GetComponent<Recorder>()->target.get());
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Gunman.Awake"), 2);

  // A scene places template instances and overrides their fields.
  std::string err = Load(R"({"objects": [
    {"id": "g1", "template": "templates/gunman", "position": [1, 0, 0],
     "components": [{"type": "Recorder", "fields": {"hp": 5}}]},
    {"id": "boss", "components": [{"type": "Recorder", "fields": {"target": {"ref": "g1/muzzle"}}}]}]})");
  ASSERT_EQ(err, "");
  // The scene entry gives no name, so the instance keeps the one from the template.
  GameObject* g = world.Find("Gunman");
  ASSERT_NE(g, nullptr);
  // The override names a Recorder and the template already has one. The fields are merged into
  // that component, so the count stays at 1 while hp becomes 5.
  EXPECT_EQ(g->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(g->GetComponent<Recorder>()->hp, 5);
  EXPECT_EQ(world.Find("boss")->GetComponent<Recorder>()->target->name(), "Muzzle");
}

// A level file is a template under levels/ whose objects name scene objects with a leading
// '/'; without it the name stays the level's own, and a scene name that does not exist is an
// error, as is a '/' name in a template spawned at run time (it has no scene).
TEST_F(SceneLoaderTest, LevelFilesNameSceneObjectsWithALeadingSlash) {
  // The fixture doesn't make this folder, and Write would silently write nothing without it.
  fs::create_directories(root / "levels");
  Write("levels/one.json", R"({"objects": [
    {"id": "level", "name": "Level1", "children": [
      {"id": "gunman", "name": "Gunman", "components": [{"type": "Recorder", "fields": {
        "target": {"ref": "/player"}, "other": {"ref": "spawn"}}}]},
      {"id": "spawn", "name": "Spawn", "components": [{"type": "Recorder"}]}]}]})");
  // The scene has a "spawn" of its own on purpose, called SceneSpawn. If the level's plain "spawn"
  // were looked up in the scene, the name check on gunman->other would fail. The path
  // "level1/spawn" also leaves out the parent "level": ids in a template form one flat set,
  // whatever the nesting under "children".
  std::string err = Load(R"({"objects": [
    {"id": "player", "name": "Player"},
    {"id": "spawn", "name": "SceneSpawn", "components": [{"type": "Recorder"}]},
    {"id": "level1", "template": "levels/one"},
    {"id": "ctl", "name": "Ctl", "components": [{"type": "Recorder", "fields": {
      "target": {"ref": "level1/spawn"}}}]}]})");
  ASSERT_EQ(err, "");
  auto* gunman = world.Find("Gunman")->GetComponent<Recorder>();
  EXPECT_EQ(gunman->target->name(), "Player");
  EXPECT_EQ(gunman->other->gameObject().name(), "Spawn");
  EXPECT_EQ(world.Find("Ctl")->GetComponent<Recorder>()->target->name(), "Spawn");

  // The same level in a scene without a player: "/player" has nothing to point at, and the message
  // gives the name without its slash.
  err = Load(R"({"objects": [{"id": "level1", "template": "levels/one"}]})");
  EXPECT_NE(err.find("unknown object 'player'"), std::string::npos) << err;
  auto* tpl = AssetRegistry::Get().Find<Template>("levels/one");
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(world.Instantiate(*tpl), nullptr);
}

// A bad binding inside a template names the template's file, wherever it is instanced.
TEST_F(SceneLoaderTest, ABadBindingInATemplateNamesTheTemplate) {
  Write("templates/menu.json", R"({"objects": [{"id": "b", "name": "B", "components": [
    {"type": "Button", "fields": {"onClick": [
      {"target": {"ref": "b"}, "component": "GameObject", "method": "SetActive"}]}}]}]})");
  const std::string err = Load(R"({"objects": [{"id": "m", "template": "templates/menu"}]})");
  // Searching backwards from position 0 can match nowhere but at the start, so the error has to
  // begin with the template's path. The object is shown as 'm/b', the instance id followed by the
  // id inside the template.
  EXPECT_EQ(err.rfind((root / "templates/menu.json").string() +
                          ": object 'm/b' (B), component 'Button', field 'onClick': binding 0: "
                          "GameObject.SetActive takes a bool, the binding gives no argument",
                      0),
            0u)
      << err;
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// Templates reached only through fields (spawned at run time, perhaps never in a test run)
// are built and checked with the scene, each once however often it is named or spawned.
TEST_F(SceneLoaderTest, TemplatesASceneCanSpawnAreCheckedWhenItLoads) {
  // Three templates set up the chain: bad has the fault, via is fine itself but can spawn bad, and
  // self can spawn itself.
  Write("templates/bad.json",
        R"({"objects": [{"id": "r", "components": [{"type": "Recorder", "fields": {"hq": 1}}]}]})");
  Write(
      "templates/via.json",
      R"({"objects": [{"id": "r", "components": [{"type": "Recorder", "fields": {"spawn": {"asset": "templates/bad"}}}]}]})");
  Write(
      "templates/self.json",
      R"({"objects": [{"id": "r", "components": [{"type": "Recorder", "fields": {"spawn": {"asset": "templates/self"}}}]}]})");
  // Builds a scene in which two objects name the same template in their "spawn" field. Neither
  // object places an instance, so the template is reached through the field alone.
  auto scene = [](const char* tpl) {
    return std::string(R"({"objects": [)") +
           R"({"id": "a", "components": [{"type": "Recorder", "fields": {"spawn": {"asset": ")" +
           tpl +
           R"("}}}]}, {"id": "b", "components": [{"type": "Recorder", "fields": {"spawn": {"asset": ")" +
           tpl + R"("}}}]}]})";
  };
  // The message names bad.json even when the scene mentions only templates/via, so the fault is
  // reported where it lies and not where the chain began.
  const std::string fault = "bad.json: object 'r' (r), component 'Recorder': unknown field 'hq'";
  for (const char* tpl : {"templates/bad", "templates/via"}) {
    SCOPED_TRACE(tpl);
    const std::string err = Load(scene(tpl));
    EXPECT_NE(err.find(fault), std::string::npos) << err;
    EXPECT_EQ(world.ObjectCount(), 0u);
  }
  // A template that names itself forms a loop. Following such fields has to stop at a template
  // already met, or this load would never end.
  EXPECT_EQ(Load(scene("templates/self")), "") << "a template may spawn its own kind";

  // Spawned again and again, a faulty template says what is wrong once.
  log.Clear();
  const Template* bad = AssetRegistry::Get().Find<Template>("templates/bad");
  ASSERT_NE(bad, nullptr);
  for (int i = 0; i < 48; ++i)
    EXPECT_EQ(world.Instantiate(*bad, {}, Quaternion::identity()), nullptr);
  // The log was cleared just before the loop, so exactly one of the 48 attempts may write the
  // message, while every attempt returns null.
  EXPECT_EQ(log.Count("unknown field 'hq'"), 1);
}

// Every field of a sound entry is checked when the manifest loads; a bad one leaves the
// sound out with one message, and a scene naming it says why.
TEST_F(SceneLoaderTest, SoundEntriesWithBadFieldsAreLeftOutWithTheReason) {
  // Replaces the fixture's manifest with one good sound and seven faulty ones. The value -1e308
  // fits a double but lies far outside the range of a float. The last entry misspells "length",
  // and is expected to be reported for the unknown key.
  Write("assets/manifest.json", R"({"assets": {
    "sounds/ok": {"type": "AudioClip", "length": 0.4, "volume": 0.5, "scenes": ["a"], "file": "x.ogg"},
    "sounds/empty": {"type": "AudioClip", "length": {}},
    "sounds/negative": {"type": "AudioClip", "length": -1e308},
    "sounds/long": {"type": "AudioClip", "length": 1e9},
    "sounds/loud": {"type": "AudioClip", "length": 1, "volume": 7},
    "sounds/scenes": {"type": "AudioClip", "length": 1, "scenes": "a"},
    "sounds/file": {"type": "AudioClip", "length": 1, "file": 3},
    "sounds/typo": {"type": "AudioClip", "lenght": 1}}})");
  // Set again although the path is the same, so that the registry takes in the manifest just
  // rewritten.
  AssetRegistry::Get().SetRoot(root.string());
  // Clearing after SetRoot still leaves each message to be counted once below, so the entries are
  // read on the first lookup, the Find on the next line, and not inside SetRoot.
  log.Clear();
  EXPECT_NE(AssetRegistry::Get().Find<AudioClip>("sounds/ok"), nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"sounds/empty", "\"length\" must be a number of seconds above 0"},
      {"sounds/negative", "\"length\" must be a number of seconds above 0"},
      {"sounds/long", "\"length\" must be a number of seconds above 0 and at most 3600"},
      {"sounds/loud", "\"volume\" must be a number from 0 to 1"},
      {"sounds/scenes", "\"scenes\" must be a list of scene names"},
      {"sounds/file", "\"file\" must be a non-empty string"},
      {"sounds/typo", "unknown field 'lenght'"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    // Counted before the scene below is loaded, so the one message comes from reading the
    // manifest. The scene error then has to repeat the reason beside "unknown asset".
    EXPECT_EQ(log.Count(std::string("sound '") + name + "': " + message), 1);
    const std::string err =
        Load(std::string(R"({"objects": [{"id": "a", "components": [)") +
             R"({"type": "Recorder", "fields": {"clip": {"asset": ")" + name + R"("}}}]}]})");
    EXPECT_NE(err.find(std::string("unknown asset '") + name + "'"), std::string::npos) << err;
    EXPECT_NE(err.find(message), std::string::npos) << err;
  }
}

// Loads a scene of 3000 objects while the world keeps stepping. Progress may not fall from one
// frame to the next, and the world must hold either the whole old scene or the whole new one.
TEST_F(SceneLoaderTest, AsyncLoadReportsProgressAndReplacesScene) {
  std::string big = R"({"name": "b", "objects": [)";
  for (int i = 0; i < 3000; ++i)
    big += (i ? "," : "") + std::string(R"({"id": "o)") + std::to_string(i) + R"(", "name": "B"})";
  big += "]}";
  Write("scenes/b.json", big);
  ASSERT_TRUE(world.LoadSceneNow(0));
  auto op = world.RequestSceneLoadAsync(1);
  float last = 0;
  // The cap of 5000 frames turns a load that never ends into a failed isDone check instead of a
  // hang.
  int frames = 0;
  // Frames are simulated, so give the reader thread real time between them.
  while (!op->isDone() && frames++ < 5000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    EXPECT_NE(world.Find("X"), nullptr);  // the old scene stays until the new one is built
    Step();
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.Find("X"), nullptr);
  // Exactly the 3000 new objects: nothing of the old scene is left over and none is built twice.
  EXPECT_EQ(world.ObjectCount(), 3000u);
}

// A slow worker (a slow disk, a busy machine) must not move the frame at which a run on a
// fixed clock sees the new scene; on a clock of real time the load stays in the background.
TEST_F(SceneLoaderTest, OnAFixedClockAnAsyncLoadTakesTheSameFramesHoweverSlowTheWorker) {
  // A failed ASSERT returns from the test at once. The destructor still removes the variable then,
  // so it doesn't leak into later tests.
  struct SlowLoads {
    SlowLoads() { setenv("DOWNTOWN_SLOW_LOADS_MS", "40", 1); }
    ~SlowLoads() { unsetenv("DOWNTOWN_SLOW_LOADS_MS"); }
  } slow;
  ASSERT_TRUE(world.LoadSceneNow(0));
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // The world starts on scene 0 and the targets run 1, 0, 1, 0. Each load thus goes to a scene
    // other than the active one, and activeSceneIndex() reveals the moment of the switch.
    const int target = round % 2 == 0 ? 1 : 0;
    Write("scenes/b.json", R"({"name": "b", "objects": [{"id": "y", "name": "Y"}]})");
    auto op = world.RequestSceneLoadAsync(target);
    int frames = 0;
    float last = 0;
    while (!op->isDone() && frames < 10000) {
      // Checked before each step: while the operation isn't done, the target may not be active
      // yet.
      EXPECT_NE(world.activeSceneIndex(), target) << "built early, at frame " << frames;
      Step();
      ++frames;
      EXPECT_GE(op->progress(), last);
      last = op->progress();
    }
    // The count has to match exactly in all four rounds, so finishing early is as much a failure
    // as finishing late.
    EXPECT_EQ(frames, kFixedClockLoadFrames);
    EXPECT_EQ(world.activeSceneIndex(), target);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  }

  // Overrides nothing but Advance and returns a steady 1/60 s, so the frame length itself doesn't
  // vary.
  struct RealTime final : Clock {
    double Advance() override { return 1.0 / 60.0; }
  };
  World real(std::make_unique<RealTime>());
  ASSERT_TRUE(real.LoadSceneNow(0));
  auto op = real.RequestSceneLoadAsync(1);
  // Waits without ticking, so the worker alone brings the operation to the parsed state. The limit
  // of 5000 short sleeps keeps a stuck worker from hanging the test.
  for (int i = 0; i < 5000 && !op->parsed(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(op->parsed());
  // A single tick must be enough, because the parsing is over and just the building remains.
  real.Tick();
  EXPECT_TRUE(op->isDone()) << "built in the first frame after the worker finished";
  EXPECT_EQ(real.activeSceneIndex(), 1);
}

// A second request while one is in flight wins; the first still ends, unbuilt, so a
// manager polling it (a loading screen) does not wait for ever.
TEST_F(SceneLoaderTest, ASupersededAsyncLoadStillFinishes) {
  Write("scenes/b.json", R"({"name": "b", "objects": [{"id": "y", "name": "Y"}]})");
  ASSERT_TRUE(world.LoadSceneNow(0));
  auto first = world.RequestSceneLoadAsync(1);
  Step();
  auto second = world.RequestSceneLoadAsync(1);
  // No step lies between the second request and this check, so the request itself has to end the
  // first operation. A caller that sees isDone() must also ask superseded() to know whether its
  // scene was built.
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(first->superseded());
  // Ten times the usual number of frames leaves ample room but still ends if the second load is
  // lost.
  for (int i = 0; i < 10 * kFixedClockLoadFrames && !second->isDone(); ++i) Step();
  EXPECT_TRUE(second->isDone());
  EXPECT_FALSE(second->superseded());
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.ObjectCount(), 1u) << "built once";
}

// The build list has two entries, so index 7 is out of range: the call returns false and fills in
// the error instead of touching a scene.
TEST_F(SceneLoaderTest, UnknownBuildIndexIsAClearError) {
  std::string err;
  EXPECT_FALSE(world.LoadSceneNow(7, &err));
  EXPECT_NE(err.find("scene index 7 is not in the build list"), std::string::npos);
}

}  // namespace
}  // namespace dt::test
