#include "platform/core/Asset.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/core/BoundedFile.h"
#include "platform/core/DataRoot.h"
#include "platform/core/Log.h"

namespace dt {

using nlohmann::json;

double Asset::Number(std::string_view key, double fallback) const {
  auto it = numbers_.find(key);
  return it == numbers_.end() ? fallback : it->second;
}

// A missing key gives one shared empty string, so the returned reference is valid either way.
const std::string& Asset::Text(std::string_view key) const {
  static const std::string empty;
  auto it = texts_.find(key);
  return it == texts_.end() ? empty : it->second;
}

namespace {
// A channel that was not given counts as 1, so an asset with no colour is opaque white.
Color ColorOf(const Asset& a) {
  return {static_cast<float>(a.Number("r", 1)), static_cast<float>(a.Number("g", 1)),
          static_cast<float>(a.Number("b", 1)), static_cast<float>(a.Number("a", 1))};
}
}  // namespace

Color Sprite::color() const {
  return ColorOf(*this);
}
Color Material::color() const {
  return ColorOf(*this);
}

AssetRegistry& AssetRegistry::Get() {
  static AssetRegistry r;
  return r;
}

AssetRegistry::AssetRegistry() {
  // The game sets the root it found at start; this default serves tests and tools run
  // from a build tree. A root that cannot be found stays relative, so every failing path
  // names "data/..." rather than a file at the top of the file system.
  const DataRoot::Found found = DataRoot::Locate(std::nullopt);
  root_ = found.Ok() ? found.path.string() : std::string("data");
}

// Destroys the registered assets, so pointers from earlier Find, Add or AddTemplate calls dangle.
// Those made in code are lost too; the manifest is read again, under the new root, at the next
// Find.
void AssetRegistry::SetRoot(std::string root) {
  root_ = std::move(root);
  manifestLoaded_ = false;
  assets_.clear();
  refused_.clear();
}

void AssetRegistry::Clear() {
  assets_.clear();
  refused_.clear();
  manifestLoaded_ = false;
}

namespace {
// Template is not made here, so a manifest entry of that type is reported as having no known type;
// templates come from their files or AddTemplate.
std::unique_ptr<Asset> MakeAsset(const std::string& type) {
  if (type == AudioClip::kType) return std::make_unique<AudioClip>();
  if (type == AnimationClip::kType) return std::make_unique<AnimationClip>();
  if (type == Sprite::kType) return std::make_unique<Sprite>();
  if (type == Material::kType) return std::make_unique<Material>();
  if (type == Font::kType) return std::make_unique<Font>();
  return nullptr;
}

// Longest sound the game plays (music included), in seconds.
constexpr double kMaxSoundSeconds = 3600;

// What is wrong with a sound entry's fields, or "" when every field is known and in range.
std::string SoundFault(const json& meta) {
  for (const auto& [key, v] : meta.items()) {
    if (key == "type") continue;
    if (key == "length") {
      if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() <= kMaxSoundSeconds))
        return "\"length\" must be a number of seconds above 0 and at most " +
               std::to_string(static_cast<int>(kMaxSoundSeconds));
    } else if (key == "volume") {
      if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1))
        return "\"volume\" must be a number from 0 to 1";
    } else if (key == "file" || key == "synth") {
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        return "\"" + key + "\" must be a non-empty string";
    } else if (key == "scenes") {
      if (!v.is_array()) return "\"scenes\" must be a list of scene names";
      for (const json& s : v)
        if (!s.is_string()) return "\"scenes\" must be a list of scene names";
    } else {
      return "unknown field '" + key + "'";
    }
  }
  return "";
}

// Material sizes in metres (tiles, storeys, window bays); anything larger is a typo.
constexpr double kMaxMaterialMetres = 1000;

bool Fraction(const json& v) {
  return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1;
}

// The colour fields a sprite or a material may carry; "" when `key` is one and in range,
// nullopt when it is not a colour field.
std::optional<std::string> ColourFault(const std::string& key, const json& v) {
  if (key == "r" || key == "g" || key == "b" || key == "a") {
    if (!Fraction(v)) return "\"" + key + "\" must be a number from 0 to 1";
    return "";
  }
  if (key != "color") return std::nullopt;
  if (!v.is_array() || v.size() < 3 || v.size() > 4)
    return std::string("\"color\" must be a list of 3 or 4 numbers from 0 to 1");
  for (const json& c : v)
    if (!Fraction(c)) return std::string("\"color\" must be a list of 3 or 4 numbers from 0 to 1");
  return "";
}

// What is wrong with a material entry's fields, or "" when every field is known and in range.
std::string MaterialFault(const json& meta) {
  for (const auto& [key, v] : meta.items()) {
    if (key == "type") continue;
    if (const auto colour = ColourFault(key, v)) {
      if (!colour->empty()) return *colour;
    } else if (key == "texture" || key == "top" || key == "window" || key == "ground") {
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        return "\"" + key + "\" must be a picture file under data/";
    } else if (key == "tile" || key == "topTile") {
      // One size, the same both ways: a list is the wrong arity, not a second axis.
      if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() <= kMaxMaterialMetres))
        return "\"" + key + "\" must be one number of metres above 0 and at most " +
               std::to_string(static_cast<int>(kMaxMaterialMetres));
    } else if (key == "storey" || key == "bay") {
      if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxMaterialMetres))
        return "\"" + key + "\" must be one number of metres from 0 to " +
               std::to_string(static_cast<int>(kMaxMaterialMetres));
    } else {
      return "unknown field '" + key + "'";
    }
  }
  return "";
}
// Most weapon pictures a sprite sheet may number.
constexpr double kMaxWeaponIndex = 99;

// What is wrong with a sprite entry's fields, or "" when every field is known and in range.
std::string SpriteFault(const json& meta) {
  for (const auto& [key, v] : meta.items()) {
    if (key == "type") continue;
    if (const auto colour = ColourFault(key, v)) {
      if (!colour->empty()) return *colour;
    } else if (key == "file") {
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        return "\"file\" must be a picture file under data/";
    } else if (key == "name") {
      if (!v.is_string()) return "\"name\" must be text";
    } else if (key == "weapon") {
      if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > kMaxWeaponIndex)
        return "\"weapon\" must be a whole number from 0 to " +
               std::to_string(static_cast<int>(kMaxWeaponIndex));
    } else {
      return "unknown field '" + key + "'";
    }
  }
  return "";
}

// Longest animation clip, in seconds.
constexpr double kMaxClipSeconds = 600;

// What is wrong with an animation clip entry's fields, or "" when all are known and in range.
std::string ClipFault(const json& meta) {
  for (const auto& [key, v] : meta.items()) {
    if (key == "type") continue;
    if (key == "length") {
      if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() <= kMaxClipSeconds))
        return "\"length\" must be a number of seconds above 0 and at most " +
               std::to_string(static_cast<int>(kMaxClipSeconds));
    } else if (key == "loop") {
      const bool flag = v.is_boolean() || (v.is_number_integer() && (v == 0 || v == 1));
      if (!flag) return "\"loop\" must be 0 or 1";
    } else if (key == "tracks") {
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        return "\"tracks\" must be a track file under data/";
    } else {
      return "unknown field '" + key + "'";
    }
  }
  return "";
}

// A font record names nothing more than its type: the faces are the font library's.
std::string FontFault(const json& meta) {
  for (const auto& [key, v] : meta.items())
    if (key != "type") return "unknown field '" + key + "'";
  return "";
}
}  // namespace

Asset* AssetRegistry::Add(std::string name, std::string type, const json& meta) {
  std::unique_ptr<Asset> a = MakeAsset(type);
  if (!a) return nullptr;
  a->name_ = name;
  a->type_ = type;
  // Colours may be given as [r, g, b(, a)].
  if (meta.is_object())
    for (auto& [k, v] : meta.items()) {
      if (v.is_number()) a->numbers_[k] = v.get<double>();
      // Booleans join the numbers: "loop": true is stored as 1, which AnimationClip::loop() reads
      // as not zero.
      if (v.is_boolean()) a->numbers_[k] = v.get<bool>() ? 1 : 0;
      if (v.is_string()) a->texts_[k] = v.get<std::string>();
      if (k == "color" && v.is_array() && v.size() >= 3) {
        const char* names[] = {"r", "g", "b", "a"};
        // [0.2, 0.4, 0.6] sets r, g and b but not a, so alpha reads as 1 unless it has its own
        // key; a fifth element is ignored.
        for (std::size_t i = 0; i < v.size() && i < 4; ++i)
          if (v[i].is_number()) a->numbers_[names[i]] = v[i].get<double>();
      }
    }
  Asset* raw = a.get();
  // An asset already under this name is destroyed here, and pointers to it dangle.
  assets_[name] = std::move(a);
  return raw;
}

const Template* AssetRegistry::AddTemplate(std::string name, const json& doc) {
  auto t = std::make_unique<Template>();
  t->name_ = name;
  t->type_ = Template::kType;
  t->doc_ = std::make_shared<json>(doc);
  t->path_ = "template '" + name + "'";
  const Template* raw = t.get();
  assets_[name] = std::move(t);
  return raw;
}

bool AssetRegistry::LoadManifest(std::string* error) {
  manifestLoaded_ = true;
  std::string path = root_ + "/assets/manifest.json";
  std::string text, why;
  BoundedFile::Fault fault = BoundedFile::Fault::kNone;
  if (!BoundedFile::Read(path, kMaxManifestBytes, "asset manifest", &text, &why, {}, &fault)) {
    // No manifest: only templates and code-made assets exist.
    if (fault == BoundedFile::Fault::kMissing) return true;
    if (error) *error = why;
    Log::Error(why);
    return false;
  }
  json j;
  if (const std::string bad = BoundedFile::ParseJson(text, &j); !bad.empty()) {
    if (error) *error = path + ": " + bad;
    Log::Error(path + ": the asset manifest is " + bad);
    return false;
  }
  if (!j.is_object() || !j.contains("assets") || !j["assets"].is_object()) {
    if (error) *error = path + ": expected {\"assets\": {name: {\"type\": ...}}}";
    Log::Error(path + ": the asset manifest is not valid");
    return false;
  }
  for (auto& [name, meta] : j["assets"].items()) {
    if (!meta.is_object() || !meta.contains("type") || !meta["type"].is_string() ||
        !MakeAsset(meta["type"].get<std::string>())) {
      Log::Error(path + ": asset '" + name + "' has no known \"type\"");
      continue;
    }
    if (meta["type"] == AudioClip::kType)
      if (std::string fault = SoundFault(meta); !fault.empty()) {
        Log::Error(path + ": sound '" + name + "': " + fault + "; the sound is left out");
        refused_[name] = path + ": " + fault;
        continue;
      }
    // Every record's fields are checked for type and range; a faulty one is left out by
    // name, so whoever asks for it hears why.
    const std::string& type = meta["type"].get_ref<const std::string&>();
    const char* kind = type == AudioClip::kType       ? nullptr
                       : type == Material::kType      ? "material"
                       : type == Sprite::kType        ? "sprite"
                       : type == AnimationClip::kType ? "animation clip"
                                                      : "font";
    if (kind) {
      const std::string fault = type == Material::kType        ? MaterialFault(meta)
                                : type == Sprite::kType        ? SpriteFault(meta)
                                : type == AnimationClip::kType ? ClipFault(meta)
                                                               : FontFault(meta);
      if (!fault.empty()) {
        Log::Error(path + ": " + kind + " '" + name + "': " + fault + "; the " + kind +
                   " is left out");
        refused_[name] = path + ": " + fault;
        continue;
      }
    }
    if (!assets_.count(name)) Add(name, meta["type"].get<std::string>(), meta);
  }
  return true;
}

const Asset* AssetRegistry::Find(std::string_view name, std::string* error) {
  if (!manifestLoaded_) LoadManifest(error);
  auto it = assets_.find(std::string(name));
  if (it != assets_.end()) return it->second.get();
  if (auto r = refused_.find(std::string(name)); r != refused_.end()) {
    if (error) *error = r->second;
    return nullptr;
  }
  // Level files are templates too, kept apart so a level can be read and changed alone.
  if (name.starts_with("templates/") || name.starts_with("levels/")) {
    std::string path = root_ + "/" + std::string(name) + ".json";
    std::string text, why;
    BoundedFile::Fault fault = BoundedFile::Fault::kNone;
    if (!BoundedFile::Read(path, kMaxTemplateBytes, "template", &text, &why, {}, &fault)) {
      // Not there at all is an unknown name; anything else is a fault of the file.
      if (fault != BoundedFile::Fault::kMissing && error) *error = why;
      return nullptr;
    }
    json j;
    if (const std::string bad = BoundedFile::ParseJson(text, &j); !bad.empty()) {
      if (error) *error = path + ": " + bad;
      return nullptr;
    }
    auto t = std::make_unique<Template>();
    t->name_ = std::string(name);
    t->type_ = Template::kType;
    t->doc_ = std::make_shared<json>(std::move(j));
    t->path_ = path;
    const Asset* raw = t.get();
    assets_[std::string(name)] = std::move(t);
    return raw;
  }
  return nullptr;
}

}  // namespace dt
