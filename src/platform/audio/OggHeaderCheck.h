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
  // What the identification header says the stream holds.
  struct Format {
    unsigned channels = 0;
    std::uint32_t rate = 0;
  };
  // Empty when both headers are whole, their lengths fit the file and every stream chained
  // after the first has its channels and rate; else what is wrong. `format` gets the
  // header's channels and rate.
  static std::string Check(const std::uint8_t* data, std::size_t size, Format* format = nullptr);
};

}  // namespace dt
