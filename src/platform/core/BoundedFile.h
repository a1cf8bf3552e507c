#pragma once
// The one way a data file is read. It is opened without blocking (a pipe in its place
// never hangs the game), refused unless it is a regular file (a folder, a device such as
// /dev/zero, a pipe or a socket), and read with a size limit checked while reading, not
// only from the file's size. A failure is one message naming the file and what is wrong.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

class BoundedFile {
 public:
  enum class Fault { kNone, kMissing, kUnreadable, kFolder, kNotRegular, kTooLarge, kReadFailed };

  // Called after each chunk with the bytes read so far and the file's size.
  using Progress = std::function<void(std::size_t read, std::size_t expected)>;

  // Reads `path` into `out`. False with `error` ("<path>: the <what> is a folder, not a
  // file") and `fault` when it cannot be read whole within `maxBytes`; `what` names the
  // kind of file in the message ("input script").
  static bool Read(const std::string& path, std::size_t maxBytes, const char* what,
                   std::string* out, std::string* error, const Progress& progress = {},
                   Fault* fault = nullptr);
  static bool ReadBytes(const std::string& path, std::size_t maxBytes, const char* what,
                        std::vector<std::uint8_t>* out, std::string* error, Fault* fault = nullptr);

  // Whether anything at all is at `path` (a broken link counts), without opening it: an
  // optional file that is there must then read cleanly.
  static bool Present(const std::string& path);

  // Parses a data file's JSON text into `out`: "" when it is valid, else where and why not
  // ("not valid JSON at byte 12: unexpected end of input").
  static std::string ParseJson(std::string_view text, nlohmann::json* out);

  // "16 MiB", "512 KiB" or "100 bytes".
  static std::string Size(std::size_t bytes);
};

}  // namespace dt
