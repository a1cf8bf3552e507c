// Scene files with faults beyond wrong names and types: numbers no float can hold, text
// that is not JSON at all, hierarchies deep enough to exhaust the stack. Each stops the
// load with one message naming the file and the place, and leaves the world as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/store/StoreTestDir.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// Scene text reaches the loader in two ways. Load writes it to a file and loads that through the
// world, returning the error or an empty string, so the table tests only compare strings. The
// mutation test calls ParseDoc, Prepare, Detach and Adopt itself, which lets it tell a syntax
// error from a fault found while building. FaultProbe gives the scenes a float, an int, a vector
// and an enum field to overflow, and Nested and Chain build deep hierarchies in two different
// shapes.
enum class Mood { Calm, Angry };

// The scenes name this type and its fields as strings, so renaming the class or a field in
// Describe means changing the JSON and the expected messages too.
class FaultProbe : public Component {
 public:
  static void Describe(Meta<FaultProbe>& m) {
    m.field("speed", &FaultProbe::speed);
    m.field("count", &FaultProbe::count);
    m.field("aim", &FaultProbe::aim);
    m.field("mood", &FaultProbe::mood);
  }
  float speed = 0;
  int count = 0;
  Vector3 aim;
  Mood mood = Mood::Calm;
};
REGISTER_COMPONENT(FaultProbe);

class SceneFaultTest : public SceneFixture {
 protected:
  // Also checks that a failed load leaves the object count unchanged.
  std::string Load(const std::string& text) {
    const auto file = dir.Path() / "fault.json";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. Binary mode keeps the junk bytes as given.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::string error;
    const std::size_t before = world.ObjectCount();
    const bool ok = world.LoadSceneFile(file.string(), &error);
    if (ok) return "";
    EXPECT_EQ(world.ObjectCount(), before) << "a failed load left objects behind";
    return error;
  }
  // Puts each object inside the last one's "children"; depth 2 gives n0 holding n1, whose own list
  // is empty.
  static std::string Nested(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"id": "n)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
  }
  // Lists the objects side by side, each naming the one before as its parent. The JSON stays
  // shallow however long the chain is, so a limit on nested text alone would miss it.
  static std::string Chain(int length) {
    std::string s = R"({"objects": [{"id": "o0"})";
    for (int i = 1; i < length; ++i)
      s += R"(, {"id": "o)" + std::to_string(i) + R"(", "parent": "o)" + std::to_string(i - 1) +
           R"("})";
    return s + "]}";
  }
  TempDir dir;
};

TEST_F(SceneFaultTest, EachFaultNamesFileAndPlace) {
  // Wraps the fields in a scene with one object, id "a" and name "A", which the messages show as
  // 'a' (A).
  auto probe = [](const std::string& fields) {
    return R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "FaultProbe", "fields": )" +
           fields + "}]}]}";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // The large integers are picked so that cutting them to 32 bits would give a valid value:
  // 4294967296 becomes 0, the enum's 4294967297 becomes 1 (Angry), and layer 4294967299 becomes 3.
  // The range check must therefore come before any narrowing.
  const Case cases[] = {
      {"number beyond double", probe(R"({"speed": 1e400})"), "number overflow"},
      {"float field beyond float", probe(R"({"speed": 1e300})"),
       "object 'a' (A), component 'FaultProbe', field 'speed': number 1e+300 is out of range"},
      {"vector element beyond float", probe(R"({"aim": [0, -1e39, 0]})"),
       "field 'aim': number -1e+39 is out of range"},
      {"int beyond 32 bits", probe(R"({"count": 4294967296})"), "integer out of 32-bit range"},
      {"enum beyond its members", probe(R"({"mood": 4294967297})"),
       "enum value 4294967297 out of range"},
      {"enum unknown member", probe(R"({"mood": "Happy"})"), "unknown enum member 'Happy'"},
      {"position beyond float", R"({"objects": [{"id": "a", "position": [0, 1e39, 0]}]})",
       "object 'a' (a): \"position\": number 1e+39 is out of range"},
      {"zero quaternion", R"({"objects": [{"id": "a", "rotation": [0, 0, 0, 0]}]})",
       "\"rotation\" quaternion has zero length"},
      {"layer beyond 32 bits", R"({"objects": [{"id": "a", "layer": 4294967299}]})",
       "\"layer\" must be an integer 0..31"},
      {"not a scene", R"([1, 2, 3])", "a scene file needs an \"objects\" list"},
      {"truncated text", R"({"objects": [{"id": "a", "name": "A")", "not valid JSON"},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not valid JSON"},
      {"bad UTF-8 in a string", "{\"objects\": [{\"id\": \"\xff\xfe\"}]}", "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"nested too deep", Nested(100), "children nested more than 64 deep"},
      {"parent chain too deep", Chain(200), "the hierarchy is more than 64 levels deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = Load(c.text);
    EXPECT_NE(error.find("fault.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(SceneFaultTest, SoundValuesAtTheEdgesStillLoad) {
  // Values just inside the limits: 3.4e38 lies below the largest float, -2147483648 is the lowest
  // 32-bit int, and 1e-45 rounds to the smallest float above zero.
  EXPECT_EQ(Load(R"({"objects": [{"id": "a", "rotation": [0, 0, 0, 2],
      "components": [{"type": "FaultProbe", "fields": {"speed": -3.4e38, "count": -2147483648,
       "aim": [1e-45, 0, 3.4e38], "mood": 1}}]}]})"),
            "");
  GameObject* a = world.Find("a");
  ASSERT_NE(a, nullptr);
  // A quaternion given unnormalised turns the object without scaling it.
  const Quaternion q = a->transform().localRotation();
  // The file gives (0, 0, 0, 2), whose squares sum to 4; a sum of 1 shows it was normalised on
  // loading.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
  EXPECT_EQ(a->GetComponent<FaultProbe>()->mood, Mood::Angry);
  // Sixty levels stay under the limit of 64 that the deep cases above exceed, for both shapes.
  EXPECT_EQ(Load(Nested(60)), "");
  EXPECT_EQ(Load(Chain(60)), "");
}

// The file path of the loader (text to document to objects), mutated at the byte level
// with tokens that break number parsing and nesting; the other mutation test works on
// parsed documents.
TEST_F(SceneFaultTest, MutatedSceneTextNeverCrashes) {
  const std::string seed = R"({"name": "m", "objects": [
    {"id": "p", "name": "P", "layer": 3, "position": [1, 2, 3], "rotation": [0, 0, 0, 1],
     "components": [{"type": "FaultProbe", "fields": {"speed": 2.5, "count": 4,
        "aim": [0, 1, 0], "mood": 1}}],
     "children": [{"id": "c", "children": [{"id": "d", "scale": [1, 1, 1]}]}]},
    {"id": "q", "parent": "d", "active": false}]})";
  static const char* const kTokens[] = {
      "1e999", "-1e39", "[", "{\"id\": \"z\"}", "\xff", "0x", "\"", ",", "]", "}", "4294967296"};
  // If the undamaged seed did not load, the refusals below would prove nothing.
  ASSERT_EQ(Load(seed), "");
  // Empties the world, so that the count at the end of the test can be zero.
  world.UnloadScene();
  std::mt19937 rng(99);
  int accepted = 0, rejected = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string text = seed;
    for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) {
      // The size cannot reach zero: three changes erase at most 18 bytes of a much longer seed.
      const std::size_t i = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[i] = static_cast<char>(rng() % 256);
          break;
        case 1:
          text.erase(i, 1 + rng() % 6);
          break;
        default:
          text.insert(i, kTokens[rng() % std::size(kTokens)]);
          break;
      }
    }
    SceneDoc doc;
    std::string error;
    // Only text that is not JSON may fail here; a wrong value or structure has to be left to
    // Prepare, whose message need only start with the file name.
    if (!SceneLoader::ParseDoc(text, "mutant.json", &doc, &error)) {
      ++rejected;
      EXPECT_EQ(error.rfind("mutant.json: not valid JSON", 0), 0u) << error;
      continue;
    }
    auto scene = SceneLoader::Prepare(world, doc.file, doc, &error);
    if (!scene) {
      ++rejected;
      EXPECT_EQ(error.rfind("mutant.json", 0), 0u) << error;
      continue;
    }
    ++accepted;
    // The prepared objects join the world only now, after the whole document has been accepted.
    world.Adopt(SceneLoader::Detach(world, *scene));
    // One frame runs with the mutant's objects, so a bad value that got through has a chance to do
    // harm.
    Step();
    // Clears the world so that the next mutant, which mostly reuses the same ids, starts from
    // nothing.
    world.UnloadScene();
  }
  // Byte damage mostly breaks the JSON; some of it must still get through to the builder.
  EXPECT_GT(accepted, 10);
  EXPECT_GT(rejected, 1000);
  // Covers the refused rounds as well: objects left behind by a failed Prepare would be counted
  // here.
  EXPECT_EQ(world.ObjectCount(), 0u);
}

}  // namespace
}  // namespace dt::test
