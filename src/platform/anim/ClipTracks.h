#pragma once
// Keyframe tracks of a clip: per child path, keys of position, rotation (Euler degrees) and
// scale over the clip's time. Values are offsets from the child's own pose (added to its
// position, turned onto its rotation, multiplied into its scale), so a kick or a bob rides on
// whatever else moves the child. A clip names its track file with its "tracks" text
// (a file under data/); files are read once, on the clip's first use.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace dt {

class ClipTracks {
 public:
  // Largest track file read; the game's are a few KiB.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
  struct Key {
    float time;
    Vector3 value;
  };
  struct Track {
    std::string path;  // child path from the animated object ("" is the object itself)
    std::vector<Key> position, rotation, scale;  // sorted by time; any may be empty
  };

  // The tracks of `clip`, or nullptr when it has none or its file is damaged (one error
  // line naming the file, once).
  static const ClipTracks* For(const AnimationClip& clip);
  // Reads a track file's text; false with `error` for anything malformed.
  static bool Parse(const std::string& text, ClipTracks* out, std::string* error);
  // The value at `time`: keys blended linearly, held before the first and after the last;
  // `fallback` without keys.
  static Vector3 Sample(const std::vector<Key>& keys, float time, const Vector3& fallback);

  const std::vector<Track>& tracks() const { return tracks_; }

 private:
  std::vector<Track> tracks_;
};

}  // namespace dt
