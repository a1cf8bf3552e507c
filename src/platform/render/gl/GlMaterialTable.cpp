/*
 * Turns the asset manifest's materials into one GL texture array plus a table from material to
 * array layers and tiling. Load reads and checks the manifest, gathers each distinct picture in
 * memory, then uploads them together, so the GL calls come after the file work. A layer number is
 * a picture's position in that gathered list, which is what ties the looks to the uploaded
 * texture. Failures go to the problem list, and a bad picture costs only its own slot. Loading and
 * releasing a texture both need the GL context current.
 */
#include "platform/render/gl/GlMaterialTable.h"

#include <GL/glew.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/BoundedFile.h"
#include "platform/render/TextureImage.h"

namespace dt {

namespace {
// The order must match MaterialLook::layers, since the slot index is used for both.
constexpr const char* kSlots[4] = {"texture", "top", "window", "ground"};

// Any ".." is refused wherever it stands, so a name like "a..b.png" fails as well.
bool Inside(const std::string& file) {
  return !file.empty() && file.front() != '/' && file.find("..") == std::string::npos;
}
}  // namespace

GlMaterialTable::~GlMaterialTable() {
  Release();
}

// Dropping the looks together with the texture keeps layer numbers from outliving the array they
// index. Calling it again does nothing, as the id is zero by then.
void GlMaterialTable::Release() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  looks_.clear();
}

// Matches by substring, case-sensitively. A null name matches nothing and so counts as hardware.
bool GlMaterialTable::SoftwareRenderer(const char* renderer) {
  const std::string name = renderer ? renderer : "";
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "SWR"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

// On hardware a limit of 16 gives 8 and a limit of 4 stays 4.
float GlMaterialTable::Anisotropy(const char* renderer, float most) {
  return SoftwareRenderer(renderer) ? 1 : std::clamp(most, 1.0f, 8.0f);
}

int GlMaterialTable::Load(const std::string& dataRoot, std::vector<std::string>* problems) {
  // Released before anything can fail, so an early return leaves an empty table, not the previous
  // one.
  Release();
  const std::string manifestPath = dataRoot + "/assets/manifest.json";
  std::string text, why;
  if (!BoundedFile::Read(manifestPath, AssetRegistry::kMaxManifestBytes, "asset manifest", &text,
                         &why)) {
    problems->push_back("textures: " + why);
    return 0;
  }
  nlohmann::json doc;
  if (const std::string bad = BoundedFile::ParseJson(text, &doc); !bad.empty()) {
    problems->push_back("textures: " + manifestPath + ": " + bad);
    return 0;
  }
  if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_object()) {
    problems->push_back("textures: " + manifestPath + " is not an asset manifest");
    return 0;
  }
  // Every picture once, in the order materials first name it.
  std::map<std::string, int> layerOf;
  // Pixels wait here because the array's storage is allocated in one call that needs the final
  // layer count.
  std::vector<TextureImage> images;
  for (const auto& [name, meta] : doc["assets"].items()) {
    // A "type" that is not text is no material of ours (the registry has said so), not a crash.
    if (!meta.is_object() || !meta.contains("type") || meta["type"] != Material::kType) continue;
    const Material* material = AssetRegistry::Get().Find<Material>(name);
    if (!material) continue;
    MaterialLook look;
    bool textured = false;
    for (int s = 0; s < 4; ++s) {
      const std::string& file = material->Text(kSlots[s]);
      if (file.empty()) continue;
      auto it = layerOf.find(file);
      if (it == layerOf.end()) {
        TextureImage image;
        std::string why;
        if (!Inside(file))
          why = "'" + file + "' is outside data/";
        else if (TextureImage::Load(dataRoot + "/" + file, kTextureSize, &image, &why)) {
          images.push_back(std::move(image));
          it = layerOf.emplace(file, static_cast<int>(images.size()) - 1).first;
        }
        if (it == layerOf.end()) {
          problems->push_back("texture of '" + name + "': " + why + "; drawn untextured");
          // Remembering the failure as -1 means a later material naming the same file neither
          // retries nor reports it again; it just gets no layer in that slot.
          layerOf.emplace(file, -1);
          continue;
        }
      }
      look.layers[s] = static_cast<float>(it->second);
      textured = textured || it->second >= 0;
    }
    look.tiling[0] = static_cast<float>(material->Number("tile", 4));
    look.tiling[1] = static_cast<float>(material->Number("topTile", look.tiling[0]));
    look.tiling[2] = static_cast<float>(material->Number("storey", 0));
    look.tiling[3] = static_cast<float>(material->Number("bay", 0));
    // Negatives become 0 first, which leaves storey and bay at 0, then the two tile sizes get a
    // positive fallback. A "tile" of -2 with no "topTile" starts as -2 and -2, becomes 0 and 0,
    // and ends as 4 and 4.
    for (float& t : look.tiling) t = t < 0 ? 0 : t;
    if (look.tiling[0] <= 0) look.tiling[0] = 4;
    if (look.tiling[1] <= 0) look.tiling[1] = look.tiling[0];
    if (textured) looks_.emplace(material, look);
  }
  // Without pictures no look was stored either, so texture_ stays 0 and every material draws
  // untextured.
  if (images.empty()) return 0;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  // sRGB storage: the shader reads linear colours and lights them in linear space.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_SRGB8_ALPHA8, kTextureSize, kTextureSize,
               static_cast<GLsizei>(images.size()), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (std::size_t i = 0; i < images.size(); ++i)
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), kTextureSize, kTextureSize,
                    1, GL_RGBA, GL_UNSIGNED_BYTE, images[i].rgba.data());
  // Must follow the uploads, because the smaller levels are computed from level 0 of every layer.
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // A software GL reads one level of detail per sample rather than blending two: half the
  // texel reads, for a seam between levels that the fog mostly hides.
  const bool software = SoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER,
                  software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (GLEW_EXT_texture_filter_anisotropic) {
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    const float use = Anisotropy(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), most);
    if (use > 1) glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, use);
  }
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  return static_cast<int>(images.size());
}

}  // namespace dt
