// Feeds the input-script parser thousands of deterministic mutations of a valid script: it
// must report or accept each one, never crash, hang or leak (the sanitizer build checks).
// What it accepts must read back the same from its own text, and play without fault.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/input/InputScript.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

using nlohmann::json;

// Each round damages this seed, either as text or as a parsed tree that is dumped again, and hands
// the result to InputScript::Parse. Tree damage always dumps valid JSON, so it gets past the
// syntax check to the rules about events. A refused script needs an error that starts with its
// file name; an accepted one goes through ToText and Parse again and is compared by SameEvents.
// All choices come from one seeded generator, so adding or reordering a draw changes every mutant
// after it. A second test fixes the messages for numbers that are too large.
const char* kSeedScript = R"({"events": [
  {"frame": 0, "axis": "Vertical", "value": 1},
  {"frame": 2, "axis": "Mouse X", "value": -12.75},
  {"time": 0.05, "press": "Fire1"},
  {"frame": 4, "release": "Fire1"},
  {"frame": 5, "tap": "Jump"},
  {"frame": 6, "click": "Canvas/Menu/Play"},
  {"frame": 7, "key": "Escape"},
  {"frame": 8, "keyPress": "Space"},
  {"frame": 9, "keyRelease": "Space"}
]})";

json RandomValue(std::mt19937& rng) {
  switch (rng() % 12) {
    case 0:
      return nullptr;
    case 1:
      return rng() % 2 == 0;
    case 2:
      return static_cast<int>(rng() % 2000) - 1000;
    case 3:
      return 1e300;
    case 4:
      return -0.5;
    case 5:
      return "Jump";
    case 6:
      return "Mouse Y";
    case 7:
      // Six bytes that need care when written: a two-byte UTF-8 letter, a slash, a quote, a
      // backslash and a newline. They must stay valid UTF-8, because dump() throws on a string
      // that is not.
      return std::string("\xc3\xa9/\"\\\n", 6);
    case 8:
      return json::array({1, 2});
    case 9:
      return json::object({{"frame", 1}});
    case 10:
      return 18446744073709551615ull;
    default:
      return json::object();
  }
}

const char* const kKeys[] = {"frame", "time",  "axis", "value",    "press",      "release",
                             "tap",   "click", "key",  "keyPress", "keyRelease", "events"};

// Walks down to a random child three times in four, then changes the node where it stops. A change
// that does not fit the node's type does nothing, so a mutant may equal the seed.
void MutateTree(json& j, std::mt19937& rng, int depth = 0) {
  // The empty check also keeps the modulus below from dividing by zero.
  if ((j.is_object() || j.is_array()) && !j.empty() && depth < 6 && rng() % 4 != 0) {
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
      // The library keeps keys sorted, so the first one is not the first written: {"frame",
      // "axis", "value"} loses "axis".
      if (j.is_object() && !j.empty()) j.erase(j.begin());
      break;
    case 2:
      if (j.is_array()) j.push_back(RandomValue(rng));
      break;
    default:
      // Overwrites a key or adds one, which can give an event two actions or both a frame and a
      // time.
      if (j.is_object()) j[kKeys[rng() % std::size(kKeys)]] = RandomValue(rng);
      break;
  }
}

// Text-level damage, including numbers no double holds and stray bytes.
void MutateText(std::string& s, std::mt19937& rng) {
  // An earlier cut at position 0 leaves an empty string, and the modulus below needs a size above
  // zero.
  if (s.empty()) return;
  static const char* const kTokens[] = {"1e999", "-", "\\u0000", "[[[[", "\xff", "\"", ",", "}"};
  const std::size_t i = rng() % s.size();
  switch (rng() % 4) {
    case 0:
      s[i] = static_cast<char>(rng() % 256);
      break;
    case 1:
      s.erase(i, 1 + rng() % 8);
      break;
    case 2:
      s.insert(i, kTokens[rng() % std::size(kTokens)]);
      break;
    default:
      s.resize(i);
      break;
  }
}

// Numbers are compared exactly, so ToText must write enough digits to restore each value.
bool SameEvents(const InputScript& a, const InputScript& b) {
  if (a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const ScriptEvent &x = a.events[i], &y = b.events[i];
    if (x.atTime != y.atTime || x.frame != y.frame || x.time != y.time || x.action != y.action ||
        x.axis != y.axis || x.button != y.button || x.key != y.key || x.value != y.value ||
        x.path != y.path)
      return false;
  }
  return true;
}

using InputScriptMutationTest = SceneFixture;

TEST_F(InputScriptMutationTest, MutatedScriptsNeverCrashAndReadBackTheSame) {
  std::mt19937 rng(4321);
  const json seed = json::parse(kSeedScript);
  int accepted = 0, rejected = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      text = kSeedScript;
      // The limit is drawn anew at each test of the loop: the first change always happens, a
      // second follows two times in three, and a third then one time in three.
      for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) MutateText(text, rng);
    } else {
      json j = seed;
      for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) MutateTree(j, rng);
      text = j.dump();
    }
    std::string error;
    auto script = InputScript::Parse(text, &error, "mutant.json");
    if (!script) {
      ++rejected;
      EXPECT_EQ(error.rfind("mutant.json", 0), 0u) << error;
      continue;
    }
    ++accepted;
    std::string again;
    auto reread = InputScript::Parse(script->ToText(), &again, "reread");
    // Fatal, because the next line dereferences the reread script.
    ASSERT_TRUE(reread) << again << "\nfrom " << text;
    EXPECT_TRUE(SameEvents(*script, *reread)) << text;
    // Every tenth accepted script plays a few frames (clicks on missing widgets log).
    if (accepted % 10 == 0) {
      World w(std::make_unique<FixedClock>(kFrame));
      // Moves the script away, so this must stay after the comparison.
      w.System<InputSystem>().AddDevice(std::make_unique<ScriptedInput>(w, std::move(*script)));
      for (int f = 0; f < 12; ++f) w.Tick();
    }
  }
  // Both floors keep the test from passing emptily, with a parser that refuses everything or
  // accepts everything.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(rejected, 100);
}

// The cases fail at different stages: 1e400 overflows a double while the JSON is read, whereas
// 1e39 fits a double but not a float, whose limit is about 3.4e38, so only the event check can
// refuse it.
TEST(InputScriptFaults, NumbersNoFloatHoldsAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"events": [{"frame": 1, "axis": "Mouse X", "value": 1e400}]})",
       "input script: not valid JSON: number overflow parsing '1e400'"},
      {R"({"events": [{"frame": 1, "axis": "Mouse X", "value": 1e39}]})",
       "events[0]: value 1e+39 of axis 'Mouse X' is out of range"},
      {R"({"events": [{"frame": 18446744073709551615, "tap": "Jump"}]})",
       "\"frame\" must be a whole number, 0 or more"},
      {R"({"events": [{"time": 1e400, "tap": "Jump"}]})", "not valid JSON: number overflow"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // The widest mouse delta a float holds still plays.
  std::string error;
  EXPECT_TRUE(InputScript::Parse(R"({"events": [{"frame": 1, "axis": "Mouse Y", "value": -3e38}]})",
                                 &error))
      << error;
}

}  // namespace
}  // namespace dt::test
