// Every loader of a data file against every way the file can be bad: a folder, a pipe, an
// endless device, a file that is there but cannot be read, and files cut short, of the wrong
// kind or with values out of range. Each gives one message naming the file and what is
// wrong, and never hangs, aborts or reads without end. The game itself stops with an error
// where it cannot go on, and goes on with one log line where it has a fallback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hardening/RunDowntown.h"
#include "platform/anim/ClipTracks.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputScript.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/TextureImage.h"
#include "platform/render/VertexModel.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/FontFinder.h"
#include "platform/store/StoreTestDir.h"
#include "platform/window/SoundSynth.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// The folder of shipped data, set by the build. The tests read from it and write their damaged
// copies elsewhere.
const fs::path kData = DOWNTOWN_DATA_DIR;

// Reads a file whole in binary. A file that can't be opened gives an empty string, not an error,
// which is why the sizes of some samples are asserted before they are cut and patched.
Bytes ReadReal(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the file's contents and makes its parent folders first, since the test's own root
// starts out empty.
void Write(const fs::path& p, const Bytes& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}
// Overwrites four bytes in place, lowest byte first: 22050 (0x5622) becomes 22 56 00 00. The bytes
// must already exist, as nothing is appended.
void PutLittle32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
// Overwrites two bytes in place, highest byte first, the order TrueType files use.
void PutBig16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
// Where a TrueType table starts, from the font's table directory.
std::size_t TableAt(const Bytes& font, const char* tag) {
  // Reads n bytes as one big-endian number. The cast to unsigned char keeps bytes from 0x80 up
  // from being widened as negative values.
  auto u = [&](std::size_t at, int n) {
    std::size_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(font[at + i]);
    return v;
  };
  // The table count is at byte 4, and records of 16 bytes follow from byte 12, each with its tag
  // first and the table's offset 8 bytes in. Record 2, for example, starts at 44 and has its
  // offset at 52.
  for (std::size_t i = 0; i < u(4, 2); ++i)
    if (font.compare(12 + 16 * i, 4, tag) == 0) return u(12 + 16 * i + 8, 4);
  return 0;
}

// Ways a path can be bad whatever the format expected there, so that each of them can be tried on
// every loader.
enum class Bad { Folder, Fifo, Endless, LinkLoop, Huge };
// The words each kind must produce after "the <name of the file's kind>". A pipe and an endless
// device share theirs, as neither is a regular file.
const std::pair<Bad, const char*> kEveryBadKind[] = {
    {Bad::Folder, "is a folder, not a file"},
    {Bad::Fifo, "is not a regular file"},
    {Bad::Endless, "is not a regular file"},
    // There but unreadable even for root: the name cannot be resolved.
    {Bad::LinkLoop, "is there but cannot be read"},
    // Past every kind's limit, refused before it is read.
    {Bad::Huge, "is larger than"},
};

// Gives each test a small data root of its own and one reading method per loader. Those methods
// share a signature, expect the load to fail or fall back, and return the message, so the tests
// can run them from a table.
class DataFileFaultTest : public SceneFixture {
 public:
  // The files are written before the root is switched and the scene list reloaded, because the
  // reload reads build.json from the new root. The old root is remembered for the destructor.
  DataFileFaultTest() {
    previousRoot_ = AssetRegistry::Get().root();
    Write(Root() / "scenes/build.json", R"({"scenes": ["scenes/s.json"]})");
    WriteManifest(R"("materials/m": {"type": "Material", "r": 0.5})");
    AssetRegistry::Get().SetRoot(Root().string());
    SceneManager::Reload();
  }
  // The asset registry, scene list and settings outlive the test, so they are pointed back at the
  // old root and read again. The root goes first, as the reloads read from it. The temporary
  // folder is a member and is removed only after this body has run.
  ~DataFileFaultTest() override {
    AssetRegistry::Get().SetRoot(previousRoot_);
    SceneManager::Reload();
    Application::ReloadSettings();
  }

  fs::path Root() const { return root_.Path(); }
  // `material` is pasted in as JSON text and must be a complete "name": {...} entry. Clear drops
  // what the registry holds, so that the next lookup meets the new manifest.
  void WriteManifest(const std::string& material) {
    Write(Root() / "assets/manifest.json",
          R"({"assets": {"sounds/s": {"type": "AudioClip", "length": 0.5}, )" + material + "}}");
    AssetRegistry::Get().Clear();
  }
  // Puts a bad file of `kind` at `rel`, in place of whatever was there.
  void Place(const std::string& rel, Bad kind) {
    const fs::path p = Root() / rel;
    fs::create_directories(p.parent_path());
    // mkfifo and create_symlink fail on a path that already exists, so whatever is there goes
    // first.
    fs::remove_all(p);
    switch (kind) {
      case Bad::Folder:
        fs::create_directories(p);
        break;
      case Bad::Fifo:
        // Opening a pipe that nobody writes to blocks, so a loader that opens before checking the
        // type would hang here.
        ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
        break;
      case Bad::Endless:
        // Reading this device never reaches an end, so a loader that reads until the end of the
        // file would not return.
        fs::create_symlink("/dev/zero", p);
        break;
      case Bad::LinkLoop:
        // The link names itself, so following it can't reach a file.
        fs::create_symlink(p.filename(), p);
        break;
      case Bad::Huge:
        std::ofstream(p).close();
        fs::resize_file(p, std::uintmax_t{1} << 30);  // sparse: takes no room
        break;
    }
  }

  // The one error line the last call logged (empty when none, and a failure when more).
  std::string OnlyError() {
    // The whole log is searched, so callers clear it first; an error from an earlier read would
    // otherwise count against this one.
    std::string found;
    int n = 0;
    for (const auto& l : log.Lines())
      if (l.level == LogLevel::Error) {
        found = l.text;
        ++n;
      }
    EXPECT_LE(n, 1) << "one message per fault";
    return found;
  }

  // What each loader says about the file it was given.
  std::string Model() {
    // Loaders that report through an error string are checked twice over: here for the failed
    // result, and in the test for the text returned.
    std::string error;
    EXPECT_EQ(VertexModel::Load((Root() / "models/m.md2").string(), &error), nullptr);
    return error;
  }
  std::string ModelWithParts() {
    // The model itself is a good shipped one, so the load gets past it to the files of the same
    // name beside it, p.anm and p.tag, which are the ones under test.
    Write(Root() / "models/p.md2", ReadReal(kData / "models/people/boss.md2"));
    std::string error;
    EXPECT_EQ(VertexModel::Load((Root() / "models/p.md2").string(), &error), nullptr);
    return error;
  }
  std::string Texture() {
    TextureImage image;
    std::string error;
    EXPECT_FALSE(TextureImage::Load((Root() / "textures/t.jpg").string(), 64, &image, &error));
    return error;
  }
  std::string Picture() {
    TextureImage::Picture picture;
    std::string error;
    EXPECT_FALSE(TextureImage::LoadPicture((Root() / "icons/i.png").string(), &picture, &error));
    return error;
  }
  // A recording that cannot be read leaves a made-up sound in its place.
  std::string Recording() {
    log.Clear();
    AudioMixer mixer;
    std::string error;
    // The count stays 1 with a bad recording, because the sound is still loaded with a made-up
    // substitute. The fault shows up in the log, not in `error`.
    EXPECT_EQ(LoadGameSounds(mixer, Root().string(), &error), 1) << error;
    const std::string line = OnlyError();
    EXPECT_NE(line.find("a made-up sound plays instead"), std::string::npos) << line;
    return line;
  }
  std::string Font() {
    FontFace face;
    std::string error;
    EXPECT_FALSE(face.Load((Root() / "fonts/f.ttf").string(), &error));
    return error;
  }
  // Each read is a clip of its own: a clip keeps the verdict on its file.
  std::string Tracks() {
    log.Clear();
    // The clip's name changes with each call, while the track file it points to stays
    // anims/a.json.
    const std::string name = "anims/a" + std::to_string(++clips_);
    AssetRegistry::Get().Add(name, AnimationClip::kType, {{"tracks", "anims/a.json"}});
    EXPECT_EQ(ClipTracks::For(*AssetRegistry::Get().Find<AnimationClip>(name)), nullptr);
    return OnlyError();
  }
  std::string Material() {
    // An emptied registry has to go back to the manifest, which is where the fault is.
    AssetRegistry::Get().Clear();
    std::string error;
    EXPECT_EQ(AssetRegistry::Get().Find("materials/m", &error), nullptr);
    return error;
  }
  // Settings that cannot be read leave the built-in ones, a bad value its default.
  std::string Settings() {
    log.Clear();
    Application::ReloadSettings();
    const std::string line = OnlyError();
    // Every settings message must also say what is used in place of the bad value or file.
    EXPECT_NE(line.find("; using "), std::string::npos) << line;
    return line;
  }
  std::string Scene() {
    std::string error;
    // Index 0 is the only scene in the build list written by the constructor.
    EXPECT_FALSE(world.LoadSceneNow(0, &error));
    return error;
  }
  std::string Template() {
    AssetRegistry::Get().Clear();
    std::string error;
    EXPECT_EQ(AssetRegistry::Get().Find("templates/t", &error), nullptr);
    return error;
  }
  // A level is a template a scene names; the scene's load says what is wrong with it.
  std::string Level() {
    AssetRegistry::Get().Clear();
    Write(Root() / "scenes/host.json", R"({"objects": [{"id": "L", "template": "levels/l"}]})");
    std::string error;
    EXPECT_FALSE(world.LoadSceneFile((Root() / "scenes/host.json").string(), &error));
    // "unknown template" would hide the cause: the level is there and only its contents or file
    // type are wrong.
    EXPECT_EQ(error.find("unknown template"), std::string::npos) << error;
    return error;
  }
  std::string NavBake() {
    std::string error;
    // A bad bake must be told apart from the other statuses, so the exact one is checked and not
    // just a failure.
    EXPECT_EQ(world.System<NavMeshSystem>().LoadBake((Root() / "nav/n.navmesh").string(), &error),
              NavMeshSystem::BakeStatus::Invalid);
    return error;
  }
  std::string Script() {
    std::string error;
    EXPECT_FALSE(InputScript::Load((Root() / "scripts/s.json").string(), &error));
    return error;
  }

  // One row of the loader table: `name` is the word the message uses for the file, `file` its path
  // under the test root, and `read` the method that loads it and returns the message.
  struct Loader {
    const char* name;
    const char* file;
    std::string (DataFileFaultTest::*read)();
  };
  // Names repeat ("picture", "template"), so a row is looked up by its file, which is unique.
  static constexpr Loader kLoaders[] = {
      {"model", "models/m.md2", &DataFileFaultTest::Model},
      {"clip table", "models/p.anm", &DataFileFaultTest::ModelWithParts},
      {"tag file", "models/p.tag", &DataFileFaultTest::ModelWithParts},
      {"picture", "textures/t.jpg", &DataFileFaultTest::Texture},
      {"picture", "icons/i.png", &DataFileFaultTest::Picture},
      {"recording", "sounds/s.ogg", &DataFileFaultTest::Recording},
      {"font", "fonts/f.ttf", &DataFileFaultTest::Font},
      {"track file", "anims/a.json", &DataFileFaultTest::Tracks},
      {"asset manifest", "assets/manifest.json", &DataFileFaultTest::Material},
      {"settings file", "settings/app.json", &DataFileFaultTest::Settings},
      {"scene file", "scenes/s.json", &DataFileFaultTest::Scene},
      {"template", "templates/t.json", &DataFileFaultTest::Template},
      {"template", "levels/l.json", &DataFileFaultTest::Level},
      {"navigation bake", "nav/n.navmesh", &DataFileFaultTest::NavBake},
      {"input script", "scripts/s.json", &DataFileFaultTest::Script},
  };
  // A file without a row fails the test, but a reference must still be returned, so the first row
  // stands in.
  const Loader& LoaderOf(const char* file) const {
    for (const Loader& l : kLoaders)
      if (std::string(l.file) == file) return l;
    ADD_FAILURE() << file;
    return kLoaders[0];
  }

 private:
  // Holds the data root for one test.
  TempDir root_;
  std::string previousRoot_;
  // Numbers the clips made by Tracks, so that no two calls share a name.
  int clips_ = 0;
};

TEST_F(DataFileFaultTest, EveryLoaderNamesTheFileThatIsNotARegularFile) {
  // Fifteen loaders times five kinds make 75 messages. Each must hold the full path, the loader's
  // name and the fault together, such as ".../models/m.md2: the model is a folder, not a file".
  for (const Loader& l : kLoaders)
    for (const auto& [kind, what] : kEveryBadKind) {
      SCOPED_TRACE(std::string(l.file) + ": " + what);
      Place(l.file, kind);
      const std::string message = (this->*l.read)();
      EXPECT_NE(message.find((Root() / l.file).string() + ": the " + l.name + " " + what),
                std::string::npos)
          << message;
      // Some loaders read more than one file: a bad p.anm left behind could be reported when p.tag
      // is the one being tested.
      fs::remove_all(Root() / l.file);
    }
}

TEST_F(DataFileFaultTest, AFileThatIsThereButUnreadableSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads an unreadable file";
  for (const Loader& l : kLoaders) {
    SCOPED_TRACE(l.file);
    // The contents don't matter, as the read has to fail before they are seen.
    Write(Root() / l.file, "{}");
    fs::permissions(Root() / l.file, fs::perms::none);
    const std::string message = (this->*l.read)();
    EXPECT_NE(message.find((Root() / l.file).string() + ": the " + l.name +
                           " is there but cannot be read (Permission denied)"),
              std::string::npos)
        << message;
    // Removing a file needs rights on its folder, not on the file, so this works even with all its
    // permissions gone.
    fs::remove(Root() / l.file);
  }
}

TEST_F(DataFileFaultTest, EveryLoaderSaysWhatIsWrongInside) {
  // The samples start as good shipped files, so a case made from one by cutting or patching is
  // wrong in that one respect.
  const Bytes md2 = ReadReal(kData / "models/weapons/machine_gun.md2");
  const Bytes png = ReadReal(kData / "icons/weapon_pistol.png");
  const Bytes jpg = ReadReal(kData / "textures/asphalt.jpg");
  const Bytes ogg = ReadReal(kData / "sounds/coins.ogg");
  const Bytes ttf = ReadReal(FontFinder::Find().regular);
  const Bytes bake = ReadReal(kData / "nav/gameplay.navmesh");
  const Bytes tag = ReadReal(kData / "models/people/boss.tag");
  // An empty sample would make the cuts and patches below meaningless or out of bounds.
  ASSERT_GT(md2.size(), 1000u);
  ASSERT_GT(ttf.size(), 1000u);
  // The first Ogg page has a header of 28 bytes here, and the channel count comes 11 bytes into
  // the Vorbis header behind it. The patches below count on this place.
  ASSERT_EQ(ogg[28 + 11], 2) << "the coins are stereo";
  const Bytes json = R"({"not": "this kind of file"})";
  std::string error;

  // The file keeps its length and only the count grows, so the loader must judge the number before
  // it trusts it.
  Bytes hugeMd2 = md2;
  PutLittle32(hugeMd2, 24, 0x7fffffff);  // vertex count
  Bytes widePng = png;
  // PutLittle32 writes the lowest byte first, so the constant is given reversed: the file gets 00
  // 01 86 a0, which a PNG reads as 100000, far above the 8192 allowed.
  PutLittle32(widePng, 16, 0xa0860100);  // IHDR width, big-endian 100000
  // A second stream chained behind the first, with other channels or another rate.
  Bytes monoChained = ogg + ogg, slowChained = ogg + ogg;
  // The second stream starts at ogg.size(), so its channel count is at the same offset from there.
  // The first header still says 2, and only a loader that looks further finds the 1.
  monoChained[ogg.size() + 28 + 11] = 1;
  // The sample rate follows straight after the channel count, as four bytes with the lowest first.
  PutLittle32(slowChained, ogg.size() + 28 + 12, 22050);
  Bytes manyGlyphs = ttf;
  // The glyph count is 4 bytes into "maxp". Raising it to 65535 leaves "hmtx" too short for the
  // glyphs claimed.
  PutBig16(manyGlyphs, TableAt(ttf, "maxp") + 4, 65535);

  // Builds a manifest with just the one record that the Material method looks up, so `fields` is
  // all that varies.
  auto material = [](const std::string& fields) {
    return R"({"assets": {"materials/m": {"type": "Material", )" + fields + "}}}";
  };
  // The same manifest with a type of choice. The name stays "materials/m", so the same lookup
  // reaches every kind of record.
  auto record = [](const std::string& type, const std::string& fields) {
    return R"({"assets": {"materials/m": {"type": ")" + type + "\", " + fields + "}}}";
  };
  // Wraps the given keys in an otherwise valid track file with one track.
  auto track = [](const std::string& keys) {
    return R"({"tracks": [{"path": "gun", "position": [)" + keys + "]}]}";
  };
  // `what` only labels a failure. `message` is the part of the loader's text that has to appear,
  // so the temporary path can be left out.
  struct Case {
    const char* file;
    const char* what;
    Bytes bytes;
    std::string message;
  };
  // The value 1e308 is valid JSON and still a finite double, so the parser accepts it and the
  // refusal must come from the range check. Where a byte is named, it is the end of the cut text:
  // {"objects": [ has 13 characters, hence "at byte 13".
  const Case cases[] = {
      {"models/m.md2", "truncated", md2.substr(0, 400), "a section lies past the end of the file"},
      {"models/m.md2", "wrong type", png, "not an md2 model"},
      {"models/m.md2", "out of range", hugeMd2, "vertex count out of range"},
      {"models/p.anm", "wrong type", "walk one two 10\n", "clip table line 1 is not"},
      {"models/p.anm", "out of range", "walk 0 99999 10\n", "plays frames the model does not have"},
      {"models/p.tag", "truncated", tag.substr(0, 40), "lies past the end of the file"},
      {"models/p.tag", "wrong type", json, "not a version 1 tag file"},
      {"textures/t.jpg", "truncated", jpg.substr(0, 300), "t.jpg: damaged picture"},
      {"textures/t.jpg", "wrong type", json, "t.jpg: not a picture"},
      {"textures/t.jpg", "out of range", widePng, "t.jpg: not a picture"},
      {"icons/i.png", "truncated", png.substr(0, 60), "i.png: damaged picture"},
      {"icons/i.png", "wrong type", json, "i.png: not a picture"},
      {"icons/i.png", "out of range", widePng, "i.png: not a picture of at most 8192 pixels"},
      {"sounds/s.ogg", "truncated", ogg.substr(0, 70), "damaged Ogg Vorbis header"},
      {"sounds/s.ogg", "wrong type", json, "not an Ogg page"},
      {"sounds/s.ogg", "other channels", monoChained,
       "the header says 2 channels but a stream at byte " + std::to_string(ogg.size()) +
           " has 1 channel"},
      {"sounds/s.ogg", "other rate", slowChained,
       "the header says 44100 Hz but a stream at byte " + std::to_string(ogg.size()) +
           " has 22050 Hz"},
      {"fonts/f.ttf", "truncated", ttf.substr(0, 2000), "runs past the end of the file"},
      {"fonts/f.ttf", "wrong type", json, "not a TrueType font"},
      {"fonts/f.ttf", "out of range", manyGlyphs,
       "'hmtx' is shorter than 'hhea' and the glyph count say"},
      {"anims/a.json", "truncated", track("[0, 1, 2, 3]").substr(0, 30), "not valid JSON at byte"},
      {"anims/a.json", "wrong type", track(R"([0, "up", 0, 0])"), "other than numbers"},
      {"anims/a.json", "out of range", track("[0, 1e308, 0, 0]"), "a number out of range"},
      {"anims/a.json", "unknown field", R"({"tracks": [], "speed": 2})", "unknown field 'speed'"},
      {"assets/manifest.json", "truncated", material(R"("r": 1)").substr(0, 40),
       "manifest.json: not valid JSON at byte 40"},
      {"assets/manifest.json", "wrong type", material(R"("tile": "big")"),
       "\"tile\" must be one number of metres"},
      {"assets/manifest.json", "out of range", material(R"("r": 1e308)"),
       "\"r\" must be a number from 0 to 1"},
      {"assets/manifest.json", "tiling of two", material(R"("tile": [2, 3])"),
       "\"tile\" must be one number of metres"},
      {"assets/manifest.json", "colour of two", material(R"("color": [1, 0])"),
       "\"color\" must be a list of 3 or 4 numbers from 0 to 1"},
      {"assets/manifest.json", "unknown field", material(R"("tilee": 4)"), "unknown field 'tilee'"},
      // The other kinds of record are checked as strictly (each read by the name "materials/m").
      {"assets/manifest.json", "sprite colour out of range",
       record("Sprite", R"("color": [2, 0, 0])"),
       "\"color\" must be a list of 3 or 4 numbers from 0 to 1"},
      {"assets/manifest.json", "sprite picture of the wrong type", record("Sprite", R"("file": 7)"),
       "\"file\" must be a picture file"},
      {"assets/manifest.json", "sprite unknown field", record("Sprite", R"("fil": "a.png")"),
       "unknown field 'fil'"},
      {"assets/manifest.json", "clip length out of range",
       record("AnimationClip", R"("length": 1e308)"),
       "\"length\" must be a number of seconds above 0"},
      {"assets/manifest.json", "clip loop of the wrong type",
       record("AnimationClip", R"("loop": "yes")"), "\"loop\" must be 0 or 1"},
      {"assets/manifest.json", "font unknown field", record("Font", R"("size": 12)"),
       "unknown field 'size'"},
      {"settings/app.json", "truncated", R"({"demoLevel": 5, )", "not valid JSON at byte"},
      {"settings/app.json", "wrong type", R"({"demoLevel": "five"})",
       "\"demoLevel\" must be a whole number from 1 to 99"},
      {"settings/app.json", "out of range", R"({"mouseLookPerPixel": 1e308})",
       "\"mouseLookPerPixel\" must be a number above 0 and at most 10"},
      {"scenes/s.json", "truncated", R"({"objects": [{"id": )", "s.json: not valid JSON"},
      {"templates/t.json", "truncated", R"({"objects": [)", "t.json: not valid JSON at byte 13"},
      {"levels/l.json", "truncated", R"({"objects": [)", "l.json: not valid JSON at byte 13"},
      {"nav/n.navmesh", "truncated", bake.substr(0, 20), "n.navmesh: the bake's header is damaged"},
      {"nav/n.navmesh", "wrong type", json, "n.navmesh: not a navigation bake"},
      {"scripts/s.json", "truncated", R"({"events": [)", "s.json:1: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.what);
    Write(Root() / c.file, c.bytes);
    // The tag cases get the shipped clip table beside them, so that the tag file is the only thing
    // wrong with the model.
    if (std::string(c.file) == "models/p.tag")
      Write(Root() / "models/p.anm", ReadReal(kData / "models/people/boss.anm"));
    const std::string message = (this->*LoaderOf(c.file).read)();
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The next case may read a neighbouring file through the same loader and must not meet this
    // one.
    fs::remove_all(Root() / c.file);
  }
  // A record whose type is not text is refused by name and passed over by the sound loader.
  log.Clear();
  Write(Root() / "assets/manifest.json",
        R"({"assets": {"ms/crossing": {"type": 0e+308}, "sounds/s": {"type": "AudioClip"}}})");
  // The manifest was written directly, not through WriteManifest, so the registry has to be
  // emptied by hand.
  AssetRegistry::Get().Clear();
  AudioMixer mixer;
  // Only sounds/s counts; the record with the numeric type is neither a sound nor a reason to
  // stop.
  EXPECT_EQ(LoadGameSounds(mixer, Root().string(), &error), 1) << error;
  EXPECT_EQ(log.Count("asset 'ms/crossing' has no known \"type\""), 1);
  // The shipped files themselves load.
  WriteManifest(R"("materials/m": {"type": "Material", "color": [1, 0.5, 0], "tile": 6})");
  // The type is written as dt::Material because the fixture's method Material hides the plain name
  // here.
  EXPECT_NE(AssetRegistry::Get().Find<dt::Material>("materials/m"), nullptr);
  Write(Root() / "models/p.anm", ReadReal(kData / "models/people/boss.anm"));
  Write(Root() / "models/p.tag", tag);
  // p.md2 is still in place from the earlier cases, which removed only its companions; with both
  // good again, the model must load.
  EXPECT_NE(VertexModel::Load((Root() / "models/p.md2").string(), &error), nullptr) << error;
  FontFace face;
  // Parse takes the bytes straight from memory, so this shows that the font data used for the bad
  // copies is good in itself.
  EXPECT_TRUE(face.Parse({ttf.begin(), ttf.end()}, &error)) << error;
}

// The game binary on a copy of the shipped data with one file damaged: every other entry is
// a link to the shipped one.
class DamagedInstallTest : public ::testing::Test {
 protected:
  // The damaged copy's path of `rel`, not yet made.
  fs::path Shadow(const fs::path& rel) {
    // Walks down `rel` one part at a time: makes a real folder, links every entry except the next
    // part, then steps into that part. For levels/level1.json, "data" links all but "levels", and
    // "data/levels" links all but level1.json. The target must start empty, as a link can't be
    // made over an existing name.
    fs::path from = kData, to = root_.Path() / "data";
    for (const fs::path& part : rel) {
      fs::create_directories(to);
      for (const auto& e : fs::directory_iterator(from))
        if (e.path().filename() != part) fs::create_symlink(e.path(), to / e.path().filename());
      from /= part;
      to /= part;
    }
    return to;
  }
  // Runs the game for three frames on the damaged copy. The save folder lies beside "data", so
  // clearing the copy between cases leaves the log there to be read.
  RunResult Run(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "3",
                                     "--data-root",
                                     (root_.Path() / "data").string(),
                                     "--data-dir",
                                     (root_.Path() / "save").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunDowntown(args, root_.Path());
  }
  // The debug log's error lines that hold `text`.
  int LoggedLines(const std::string& text) {
    // Counts lines that hold the text, whatever their level; a line with the text twice counts
    // once.
    std::istringstream in(ReadWhole(root_.Path() / "save/last-run.log"));
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
  }
  // Holds the damaged data, the save folder and the run's working files.
  TempDir root_;
};

TEST_F(DamagedInstallTest, AFileTheGameCannotDoWithoutStopsItWithOneMessage) {
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"levels/level1.json", [](const fs::path& p) { fs::create_directories(p); },
       "template 'levels/level1': "},
      {"scenes/gameplay.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "gameplay.json: the scene file is not a regular file"},
      {"assets/manifest.json",
       [](const fs::path& p) {
         // The shipped manifest is parsed and one value changed, so everything else in it stays
         // valid and the message can only be about that value.
         nlohmann::json m = nlohmann::json::parse(ReadReal(kData / "assets/manifest.json"));
         m["assets"]["materials/asphalt"]["r"] = 1e308;
         // Shadow left this name unlinked, so a new file is made. Writing through a link would
         // have changed the shipped manifest.
         Write(p, m.dump());
       },
       "\"r\" must be a number from 0 to 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Shadow needs an empty target. remove_all deletes the links themselves and doesn't follow
    // them, so the shipped data stays untouched.
    fs::remove_all(root_.Path() / "data");
    const fs::path p = Shadow(c.file);
    c.damage(p);
    // Starting at level 1 makes the run load the gameplay scene and that level's template, two of
    // the files damaged here.
    const RunResult r = Run({"--level", "1"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrorLines(), 1) << r.err;
  }
}

TEST_F(DamagedInstallTest, AFileWithAFallbackLeavesOneLogLineAndTheGamePlays) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"nav/gameplay.navmesh",
       "the navigation bake is a folder, not a file; building the mesh at run time instead"},
      {"settings/app.json", "the settings file is a folder, not a file; using built-in settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(root_.Path() / "data");
    // Making a folder at the path Shadow returns is itself the damage: the game finds a folder
    // where it expects a file.
    fs::create_directories(Shadow(c.file));
    const RunResult r = Run({"--level", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The fallback is reported in the debug log, exactly once, while the run itself ends with exit
    // code 0.
    EXPECT_EQ(LoggedLines(c.line), 1) << ReadWhole(root_.Path() / "save/last-run.log");
  }
}

}  // namespace
}  // namespace dt::test
