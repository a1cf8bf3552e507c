#include "platform/audio/OggHeaderCheck.h"

#include <cstring>
#include <vector>

namespace dt {

namespace {
constexpr std::size_t kPageHeader = 27;
constexpr std::size_t kIdentLength = 30;

std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The first `want` packets of the stream that starts the file, reassembled from its pages.
// Their lengths are bounded by the file, since only bytes that are there get copied.
std::string FirstPackets(const std::uint8_t* data, std::size_t size, std::size_t want,
                         std::vector<std::vector<std::uint8_t>>* packets) {
  std::size_t at = 0;
  std::uint32_t serial = 0;
  std::vector<std::uint8_t> open;
  while (packets->size() < want) {
    if (size - at < kPageHeader) return "the file ends inside its headers";
    const std::uint8_t* page = data + at;
    if (std::memcmp(page, "OggS", 4) != 0) return "not an Ogg page where one should start";
    if (page[4] != 0) return "unknown Ogg page version";
    const std::uint32_t pageSerial = Read32(page + 14);
    if (at == 0) serial = pageSerial;
    const std::size_t segments = page[26];
    if (size - at - kPageHeader < segments) return "the file ends inside a page header";
    const std::uint8_t* lacing = page + kPageHeader;
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += lacing[s];
    const std::size_t bodyAt = at + kPageHeader + segments;
    if (size - bodyAt < body) return "a page is longer than the file";
    // The decoder reads the comment header from the second page on, so the identification
    // header must fill the first page alone, as the format asks.
    if (at == 0 && (segments != 1 || lacing[0] != kIdentLength))
      return "the first page does not hold the identification header alone";
    // Pages of other streams in the same file carry nothing for these headers.
    if (pageSerial == serial) {
      const std::uint8_t* p = data + bodyAt;
      for (std::size_t s = 0; s < segments && packets->size() < want; ++s) {
        open.insert(open.end(), p, p + lacing[s]);
        p += lacing[s];
        if (lacing[s] < 255) {
          packets->push_back(std::move(open));
          open.clear();
        }
      }
    }
    at = bodyAt + body;
  }
  return {};
}

std::string CheckIdentification(const std::vector<std::uint8_t>& p) {
  if (p.size() < kIdentLength || p[0] != 1 || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
    return "the first packet is not a Vorbis identification header";
  if (Read32(p.data() + 7) != 0) return "unknown Vorbis version";
  if (p[11] == 0) return "no audio channels";
  if (Read32(p.data() + 12) == 0) return "a sample rate of zero";
  const int small = p[28] & 0x0f, large = p[28] >> 4;
  if (small < 6 || large > 13 || small > large) return "impossible block sizes";
  if ((p[29] & 1) == 0) return "the identification header is not closed";
  return {};
}

std::string CheckComments(const std::vector<std::uint8_t>& p) {
  if (p.size() < 7 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
    return "the second packet is not a Vorbis comment header";
  std::size_t at = 7;
  // Each length read must fit what is left of the packet: a vendor text, a count of
  // comments of four bytes at least each, then each comment.
  auto length = [&](std::size_t unit, std::size_t* out) {
    if (p.size() - at < 4) return false;
    const std::uint32_t n = Read32(p.data() + at);
    at += 4;
    if (n > (p.size() - at) / unit) return false;
    *out = n;
    return true;
  };
  std::size_t vendor = 0, count = 0;
  if (!length(1, &vendor)) return "the vendor text is longer than the file";
  at += vendor;
  if (!length(4, &count)) return "more comments than the file could hold";
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t text = 0;
    if (!length(1, &text)) return "a comment is longer than the file";
    at += text;
  }
  return {};
}

std::string Plural(unsigned n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

// A file may chain further streams, each opening with its own identification header; the
// decoder plays them all with the first one's channels and rate, so a later one that
// disagrees would play as noise or at the wrong speed.
std::string CheckChained(const std::uint8_t* data, std::size_t size, unsigned channels,
                         std::uint32_t rate) {
  std::size_t at = 0;
  while (size - at >= kPageHeader && std::memcmp(data + at, "OggS", 4) == 0) {
    const std::uint8_t* page = data + at;
    const std::size_t segments = page[26];
    if (size - at - kPageHeader < segments) break;
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += page[kPageHeader + s];
    const std::size_t bodyAt = at + kPageHeader + segments;
    if (size - bodyAt < body) break;
    const std::uint8_t* p = data + bodyAt;
    const bool opensStream = (page[5] & 0x02) != 0;
    if (at > 0 && opensStream && body >= kIdentLength && p[0] == 1 &&
        std::memcmp(p + 1, "vorbis", 6) == 0) {
      if (p[11] != channels)
        return "the header says " + Plural(channels, "channel") + " but a stream at byte " +
               std::to_string(at) + " has " + Plural(p[11], "channel");
      if (Read32(p + 12) != rate)
        return "the header says " + std::to_string(rate) + " Hz but a stream at byte " +
               std::to_string(at) + " has " + std::to_string(Read32(p + 12)) + " Hz";
    }
    at = bodyAt + body;
  }
  return {};
}
}  // namespace

std::string OggHeaderCheck::Check(const std::uint8_t* data, std::size_t size, Format* format) {
  if (!data) return "no data";
  std::vector<std::vector<std::uint8_t>> packets;
  std::string why = FirstPackets(data, size, 2, &packets);
  if (why.empty()) why = CheckIdentification(packets[0]);
  if (why.empty()) why = CheckComments(packets[1]);
  if (!why.empty()) return why;
  const unsigned channels = packets[0][11];
  const std::uint32_t rate = Read32(packets[0].data() + 12);
  if (format) *format = {channels, rate};
  return CheckChained(data, size, channels, rate);
}

}  // namespace dt
