#pragma once
// Reads a whole data file with a size limit. The limit is enforced while reading, not from
// the file's size: a device such as /dev/zero or a pipe has no size and never ends.
#include <cstddef>
#include <functional>
#include <string>

namespace dt {

class BoundedFile {
 public:
  // Called after each chunk with the bytes read so far and the file's size (0 when it has
  // none).
  using Progress = std::function<void(std::size_t read, std::size_t expected)>;

  // Reads `path` into `out`. False with `error` when it cannot be opened or holds more than
  // `maxBytes`; `what` names the kind of file in the message ("input script").
  static bool Read(const std::string& path, std::size_t maxBytes, const char* what,
                   std::string* out, std::string* error, const Progress& progress = {});
};

}  // namespace dt
