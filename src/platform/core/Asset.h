#pragma once
// Named assets from data/: sounds, animation clips, sprites, materials and object
// templates, each with its metadata (a clip's or a sound's length, a colour...).
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"

namespace dt {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  // Numeric metadata by key, or `fallback` when absent.
  double Number(std::string_view key, double fallback = 0) const;
  const std::string& Text(std::string_view key) const;

 private:
  friend class AssetRegistry;
  std::string name_, type_;
  std::map<std::string, double, std::less<>> numbers_;
  std::map<std::string, std::string, std::less<>> texts_;
};

class AudioClip : public Asset {
 public:
  static constexpr const char* kType = "AudioClip";
  float length() const { return static_cast<float>(Number("length")); }
};

class AnimationClip : public Asset {
 public:
  static constexpr const char* kType = "AnimationClip";
  float length() const { return static_cast<float>(Number("length")); }
  bool loop() const { return Number("loop") != 0; }
};

class Sprite : public Asset {
 public:
  static constexpr const char* kType = "Sprite";
  Color color() const;
};

class Material : public Asset {
 public:
  static constexpr const char* kType = "Material";
  Color color() const;
};

class Font : public Asset {
 public:
  static constexpr const char* kType = "Font";
};

// A stored object description (data/templates/<name>.json), instantiated at run time.
class Template : public Asset {
 public:
  static constexpr const char* kType = "Template";
  const nlohmann::json& doc() const { return *doc_; }
  const std::string& path() const { return path_; }

 private:
  friend class AssetRegistry;
  friend class SceneLoader;
  std::shared_ptr<nlohmann::json> doc_;
  std::string path_;
  // The loader checks a template once (when a scene that can reach it loads, or at its
  // first spawn) and keeps the verdict, so a faulty one is reported once, not per spawn.
  mutable bool checked_ = false, checking_ = false, faultReported_ = false;
  mutable std::string fault_;
};

class AssetRegistry {
 public:
  // Largest template file read; a whole level may be one template.
  static constexpr std::size_t kMaxTemplateBytes = 16u * 1024 * 1024;
  // Largest asset manifest read; the game's is a few dozen KiB.
  static constexpr std::size_t kMaxManifestBytes = 16u * 1024 * 1024;
  static AssetRegistry& Get();

  // Folder holding scenes/, templates/ and assets/. Defaults to the one found beside the
  // executable (DataRoot).
  void SetRoot(std::string root);
  const std::string& root() const { return root_; }

  // Finds an asset by name ("sounds/gunshot", "templates/gunman"); loads the manifest and
  // template files on first use. Returns nullptr (and fills `error`) when unknown.
  const Asset* Find(std::string_view name, std::string* error = nullptr);
  template <class T>
  const T* Find(std::string_view name) {
    return dynamic_cast<const T*>(Find(name));
  }
  // Registers an asset made in code (tests). Replaces one of the same name.
  Asset* Add(std::string name, std::string type, const nlohmann::json& meta);
  // Registers a template from a JSON document (tests).
  const Template* AddTemplate(std::string name, const nlohmann::json& doc);
  void Clear();

 private:
  AssetRegistry();
  bool LoadManifest(std::string* error);
  std::string root_;
  // Manifest entries left out for a bad field, with the reason (for "unknown asset").
  std::unordered_map<std::string, std::string> refused_;
  bool manifestLoaded_ = false;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets_;
};

}  // namespace dt
