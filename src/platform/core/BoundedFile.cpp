/*
 * Copies a file into a string chunk by chunk under a byte limit, refusing early when the reported
 * size is already too large and otherwise as soon as the bytes read pass the limit.
 */
#include "platform/core/BoundedFile.h"

#include <algorithm>
#include <fstream>

namespace dt {

namespace {
std::string MiB(std::size_t bytes) {
  return std::to_string(bytes / (1024 * 1024)) + " MiB";
}
}  // namespace

bool BoundedFile::Read(const std::string& path, std::size_t maxBytes, const char* what,
                       std::string* out, std::string* error, const Progress& progress) {
  out->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open the " + what;
    return false;
  }
  // A regular file's size only sizes the buffer and the progress; the cap is checked on
  // what is actually read.
  std::size_t expected = 0;
  in.seekg(0, std::ios::end);
  if (const std::streamoff end = in.tellg(); end > 0) expected = static_cast<std::size_t>(end);
  in.clear();
  in.seekg(0);
  if (expected > maxBytes) {
    if (error) *error = path + ": the " + what + " is larger than " + MiB(maxBytes);
    return false;
  }
  out->reserve(expected);
  constexpr std::size_t kChunk = 64 * 1024;
  char buffer[kChunk];
  while (in) {
    // Asks for at most one byte beyond the limit, enough to prove the file too long: with a limit
    // of 100000 the reads ask for 65536 and then 34465 bytes, and a total of 100001 is refused.
    in.read(buffer, static_cast<std::streamsize>(std::min(kChunk, maxBytes + 1 - out->size())));
    out->append(buffer, static_cast<std::size_t>(in.gcount()));
    if (out->size() > maxBytes) {
      out->clear();
      out->shrink_to_fit();
      if (error) *error = path + ": the " + what + " is larger than " + MiB(maxBytes);
      return false;
    }
    if (progress) progress(out->size(), expected);
  }
  // Reaching the end of the file sets the fail bit too, so bad() is what tells a read error from a
  // normal end.
  if (in.bad()) {
    out->clear();
    if (error) *error = path + ": cannot read the " + what;
    return false;
  }
  return true;
}

}  // namespace dt
