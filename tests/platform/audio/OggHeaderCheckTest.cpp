/*
 * Checks the test that an Ogg Vorbis file's headers must pass before the file is decoded. One byte
 * array with an impossible comment count is the base: repaired it must pass, and repaired then
 * damaged in one place it must fail with the matching reason. Cutting the repaired bytes at every
 * length covers files that end too early. The last test puts the damaged bytes on disk and loads
 * them the way the game does, where the sound must still be provided.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/OggHeaderCheck.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/window/SoundSynth.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// A fuzzer's find: sound pages whose comment header claims 0x1fffffff comments, which made
// the decoder ask for 4 GB of comment pointers before it read any of them.
const std::vector<std::uint8_t> kHugeCommentCount = {
    0x4f, 0x67, 0x67, 0x53, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xed,
    0x5e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x57, 0x26, 0x50, 0x01, 0x1e, 0x01, 0x76,
    0x6f, 0x72, 0x62, 0x69, 0x73, 0x00, 0x00, 0x00, 0x00, 0x01, 0x44, 0xac, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xfa, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb8, 0x01, 0x4f, 0x67,
    0x67, 0x53, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xed, 0x5e, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x14, 0x73, 0x0b, 0x10, 0x01, 0x1b, 0x03, 0x76, 0x6f, 0x72,
    0x62, 0x69, 0x73, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x1f, 0x08, 0x00, 0x00, 0x00,
    0x54, 0x49, 0x54, 0x4c, 0x45, 0x3d, 0x61, 0x62};
// Where the comment header starts. An Ogg page header is 27 fixed bytes plus one per segment, 28
// here, and the first page adds a 30 byte body to make 58. Within the comment header the vendor
// length is at +7, the comment count at +11 and the first comment's length at +15.
constexpr std::size_t kCommentAt = 58 + 28;  // first page, second page's header

// A file that cannot be opened gives an empty vector, so callers check the size.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The empty string means the headers were accepted; otherwise it is the reason for refusal.
std::string Check(const std::vector<std::uint8_t>& b) {
  return OggHeaderCheck::Check(b.data(), b.size());
}

TEST(OggHeaderCheck, PassesTheGamesRecordingsAndRejectsLengthsBeyondTheFile) {
  const std::vector<std::uint8_t> real =
      ReadFile(std::string(DOWNTOWN_DATA_DIR) + "/sounds/coins.ogg");
  ASSERT_GT(real.size(), 200u);
  EXPECT_EQ(Check(real), "");

  // The same file with its comment count put right is sound again.
  std::vector<std::uint8_t> mended = kHugeCommentCount;
  // The count is four bytes with the lowest first, so 1 is written as 1, 0, 0, 0.
  mended[kCommentAt + 11] = 1;
  mended[kCommentAt + 12] = mended[kCommentAt + 13] = mended[kCommentAt + 14] = 0;
  EXPECT_EQ(Check(mended), "");

  // One way to damage the repaired bytes. The new bytes replace old ones and the size stays the
  // same, so the offset plus their number must stay within the array.
  struct Case {
    const char* what;
    std::size_t at;  // byte to overwrite in the mended file
    std::vector<std::uint8_t> bytes;
    const char* why;
  };
  // Offsets starting with 28 fall in the first page's body, just past its header. The single
  // comment is exactly 8 bytes long and ends the array, so claiming 9 is already one too many.
  const Case cases[] = {
      {"4 GB of comments", kCommentAt + 11, {0xff, 0xff, 0xff, 0x1f}, "more comments"},
      {"vendor text past the end", kCommentAt + 7, {0xf0, 0xff, 0xff, 0xff}, "vendor text"},
      {"one comment past the end", kCommentAt + 15, {0x09}, "comment is longer"},
      {"no channels", 28 + 11, {0}, "no audio channels"},
      {"zero sample rate", 28 + 12, {0, 0, 0, 0}, "sample rate"},
      {"block sizes out of range", 28 + 28, {0xe5}, "block sizes"},
      {"not a page", 58, {'X'}, "not an Ogg page"},
      {"a comment header of another kind", kCommentAt, {5}, "not a Vorbis comment"},
      {"a page body longer than the file", 58 + 27, {0xff}, "longer than the file"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so the damage from one does not hide the next.
    std::vector<std::uint8_t> b = mended;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(c.at));
    EXPECT_NE(Check(b).find(c.why), std::string::npos) << c.what << ": " << Check(b);
  }
  // Every cut short of the whole headers is refused, never read past its end.
  for (std::size_t n = 0; n < mended.size(); ++n) {
    // Runs from nothing up to one byte short; the full length was accepted above.
    const std::vector<std::uint8_t> cut(mended.begin(), mended.begin() + static_cast<long>(n));
    EXPECT_NE(Check(cut), "") << n << " bytes";
  }
  // No data at all is refused with a reason as well, and the null pointer is not read.
  EXPECT_NE(OggHeaderCheck::Check(nullptr, 0), "");
}

TEST_F(SceneFixture, ADamagedOggHeaderIsRefusedWithOneMessageAndTheSoundMadeUp) {
  // The game's own registry must know this clip, since the loader below is expected to provide a
  // sound for it.
  ASSERT_NE(AssetRegistry::Get().Find<AudioClip>("sounds/coins"), nullptr);
  // The process id keeps test runs at the same time out of each other's directory.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("dt-ogg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "assets");
  std::filesystem::create_directories(root / "sounds");
  std::ofstream(root / "assets/manifest.json")
      << R"({"assets": {"sounds/coins": {"type": "AudioClip", "length": 0.6}}})";
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the loader looks for them.
  std::ofstream(root / "sounds/coins.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(kHugeCommentCount.data()),
             static_cast<std::streamsize>(kHugeCommentCount.size()));
  // Drops earlier messages, so the count below covers the loading alone.
  log.Clear();
  AudioMixer mixer;
  std::string error;
  // The sound counts as loaded although its file was refused, because a synthesised one takes its
  // place.
  EXPECT_EQ(LoadGameSounds(mixer, root.string(), &error), 1);
  std::filesystem::remove_all(root);
  EXPECT_EQ(log.Count("damaged Ogg Vorbis header: more comments"), 1);
}

}  // namespace
}  // namespace dt::test
