#pragma once
// Builds scene objects from scene files and templates. Every field name, type, reference
// and asset is checked first; bad data stops the load with one message naming file,
// object, component and field, and nothing of it reaches the world.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace dt {

class World;
class GameObject;
class Template;
class Transform;

struct SceneDoc {
  std::string file;
  nlohmann::json json;
};

struct PreparedScene {
  std::string name;
  std::vector<std::unique_ptr<GameObject>> objects;  // file order, parents first
  ~PreparedScene();
};

class SceneLoader {
 public:
  // Largest scene file read, far above the biggest scene today (under 1 MiB).
  static constexpr std::size_t kMaxSceneBytes = 32u * 1024 * 1024;
  // Reads and parses a file (any thread). False with `error` on a missing file or bad JSON.
  static bool ReadDoc(const std::string& path, SceneDoc* out, std::string* error);
  // Parses scene text read from `path` (any thread). False with `error` naming the place.
  static bool ParseDoc(const std::string& text, const std::string& path, SceneDoc* out,
                       std::string* error);
  // Builds a scene's objects without putting them into the world.
  static std::unique_ptr<PreparedScene> Prepare(World& world, const std::string& path,
                                                std::string* error);
  static std::unique_ptr<PreparedScene> Prepare(World& world, const std::string& path,
                                                const SceneDoc& doc, std::string* error);
  static std::vector<std::unique_ptr<GameObject>> Detach(World&, PreparedScene& scene);
  // Builds a template's objects (and checks the templates they can spawn) without keeping
  // them; the verdict is kept with the template, so each is checked once. False with the
  // fault in `error`.
  static bool CheckTemplate(World& world, const Template& tpl, std::string* error);
  // Builds a template's objects and adds them to the world under `parent`. A faulty
  // template gives its message at the first attempt only (`error` is empty after that).
  static GameObject* InstantiateTemplate(World& world, const Template& tpl, const Vector3& position,
                                         const Quaternion& rotation, Transform* parent,
                                         std::string* error);
};

}  // namespace dt
