#pragma once
// Looks at the identification and comment headers of an Ogg Vorbis file before a decoder
// sees it. The decoder trusts the lengths in the comment header and allocates what they
// say, so a few damaged bytes could ask for gigabytes; here every length must fit in the
// bytes the file really has.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dt {

class OggHeaderCheck {
 public:
  // Empty when both headers are whole and their lengths fit the file; else what is wrong.
  static std::string Check(const std::uint8_t* data, std::size_t size);
};

}  // namespace dt
