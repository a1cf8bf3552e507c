/*
 * Turns a clip's JSON track file into position, rotation and scale keys per object path, and
 * samples those keys at a given time. For finds the file through the clip's "tracks" text, reads
 * it under a size limit, hands it to Parse and caches the outcome for the life of the process.
 * Parse checks strictly and stops at the first error, so Sample can rely on finite keys in time
 * order.
 */
#include "platform/anim/ClipTracks.h"

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"

namespace dt {

namespace {
bool ReadKeys(const nlohmann::json& list, std::vector<ClipTracks::Key>* out, std::string* error) {
  if (!list.is_array()) {
    *error = "keys are not a list";
    return false;
  }
  for (const auto& k : list) {
    if (!k.is_array() || k.size() != 4) {
      *error = "a key is not [time, x, y, z]";
      return false;
    }
    float v[4];
    for (int i = 0; i < 4; ++i) {
      if (!k[i].is_number()) {
        *error = "a key holds something other than numbers";
        return false;
      }
      v[i] = k[i].get<float>();
      // A number such as 1e39 is valid JSON but does not fit a float, so the check follows the
      // conversion.
      if (!std::isfinite(v[i])) {
        *error = "a key holds a number out of range";
        return false;
      }
    }
    if (v[0] < 0) {
      *error = "a key's time is before the clip starts";
      return false;
    }
    // Equal times pass: two keys at the same time make the value jump there. Sample's search
    // relies on this order.
    if (!out->empty() && v[0] < out->back().time) {
      *error = "keys are not in time order";
      return false;
    }
    out->push_back({v[0], {v[1], v[2], v[3]}});
  }
  return true;
}
}  // namespace

bool ClipTracks::Parse(const std::string& text, ClipTracks* out, std::string* error) {
  nlohmann::json doc;
  if (std::string bad = BoundedFile::ParseJson(text, &doc); !bad.empty()) {
    *error = std::move(bad);
    return false;
  }
  if (!doc.is_object() || !doc.contains("tracks") || !doc["tracks"].is_array()) {
    *error = "not a track file ({\"tracks\": [...]})";
    return false;
  }
  for (const auto& [key, value] : doc.items())
    // The generator stamps the file with its licence; nothing here reads it.
    if (key != "tracks" && !(key == "licence" && value.is_string())) {
      *error = "unknown field '" + key + "'";
      return false;
    }
  // Cleared only once the top level is sound. An error further down leaves the tracks read so far
  // in `out`, so a caller must drop it on false.
  out->tracks_.clear();
  for (const auto& t : doc["tracks"]) {
    if (!t.is_object() || !t.contains("path") || !t["path"].is_string()) {
      *error = "a track has no path";
      return false;
    }
    Track track;
    track.path = t["path"].get<std::string>();
    for (const auto& [key, value] : t.items()) {
      std::vector<Key>* keys = key == "position"   ? &track.position
                               : key == "rotation" ? &track.rotation
                               : key == "scale"    ? &track.scale
                                                   : nullptr;
      // Must come before the null check, since "path" also maps to no key list.
      if (key == "path") continue;
      if (!keys) {
        *error = "track '" + track.path + "': unknown field '" + key + "'";
        return false;
      }
      if (!ReadKeys(value, keys, error)) {
        *error = "track '" + track.path + "' " + key + ": " + *error;
        return false;
      }
    }
    out->tracks_.push_back(std::move(track));
  }
  return true;
}

Vector3 ClipTracks::Sample(const std::vector<Key>& keys, float time, const Vector3& fallback) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  // Finds the first key later than `time`. The key before it is at or before `time`, so the
  // divisor is above zero even with duplicate times. Keys at 1 s and 3 s sampled at 1.5 s give t =
  // 0.25.
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (time < keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      const float t = (time - a.time) / (b.time - a.time);
      return a.value + (b.value - a.value) * t;
    }
  return keys.back().value;
}

const ClipTracks* ClipTracks::For(const AnimationClip& clip) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<ClipTracks>> loaded;
  const std::string& file = clip.Text("tracks");
  if (file.empty()) return nullptr;
  const std::string path = AssetRegistry::Get().root() + "/" + file;
  // Held through the read and parse, so a second caller waits instead of meeting the still empty
  // entry.
  std::lock_guard<std::mutex> hold(lock);
  // By clip and file, so a registry read again (tests) never meets a stale entry.
  auto [it, added] = loaded.try_emplace(clip.name() + "\n" + path);
  // A failed load stays cached as nullptr, so its error is logged once and the file is not tried
  // again.
  if (!added) return it->second.get();
  std::string text, error;
  auto tracks = std::make_unique<ClipTracks>();
  if (!BoundedFile::Read(path, kMaxFileBytes, "track file", &text, &error)) {
    Log::Error("clip '" + clip.name() + "': " + error + "; it moves nothing");
  } else if (Parse(text, tracks.get(), &error)) {
    it->second = std::move(tracks);
  } else {
    Log::Error("clip '" + clip.name() + "': tracks " + path + ": " + error + "; it moves nothing");
  }
  return it->second.get();
}

}  // namespace dt
