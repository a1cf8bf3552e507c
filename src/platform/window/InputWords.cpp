/*
 * Looks up the words shown for an input name in a table filled from a JSON file. The first call to
 * Of loads the table and later calls only read it, until Reload fills it anew. One mutex covers
 * both loading and lookup, so callers on different threads cannot see a half-filled table.
 */
#include "platform/window/InputWords.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"

namespace dt {

namespace {
constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr std::size_t kMaxWord = 64;

struct Words {
  std::mutex mutex;
  bool loaded = false;
  // Lets find take a string_view without building a std::string.
  std::map<std::string, std::string, std::less<>> words;
};
Words& W() {
  static Words w;
  return w;
}

// The caller holds the mutex. Marking the table loaded first means a failed read is not repeated,
// and logged, at every lookup.
void Load(Words& w) {
  w.loaded = true;
  w.words.clear();
  const std::string path = AssetRegistry::Get().root() + "/settings/controls.json";
  std::string text, error;
  if (!BoundedFile::Read(path, kMaxBytes, "controls file", &text, &error)) {
    Log::Error(error + "; the controls show their input names");
    return;
  }
  nlohmann::json j;
  if (const std::string bad = BoundedFile::ParseJson(text, &j); !bad.empty()) {
    Log::Error(path + ": " + bad + "; the controls show their input names");
    return;
  }
  const nlohmann::json* words = j.is_object() && j.contains("words") ? &j["words"] : nullptr;
  if (!words || !words->is_object()) {
    Log::Error(path + ": \"words\" must be an object of input names and their words");
    return;
  }
  // A bad entry is skipped alone; the others still count.
  for (const auto& [input, word] : words->items()) {
    if (!word.is_string() || word.get_ref<const std::string&>().empty() ||
        word.get_ref<const std::string&>().size() > kMaxWord) {
      Log::Error(path + ": the word for \"" + Log::Printable(input) + "\" must be a text of 1 to " +
                 std::to_string(kMaxWord) + " characters");
      continue;
    }
    w.words[input] = word.get<std::string>();
  }
}
}  // namespace

// Returns a copy, so a later Reload cannot pull the text away from the caller.
std::string InputWords::Of(std::string_view input) {
  Words& w = W();
  std::lock_guard lock(w.mutex);
  if (!w.loaded) Load(w);
  auto it = w.words.find(input);
  return it != w.words.end() ? it->second : std::string(input);
}

void InputWords::Reload() {
  Words& w = W();
  std::lock_guard lock(w.mutex);
  Load(w);
}

}  // namespace dt
