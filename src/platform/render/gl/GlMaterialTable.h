#pragma once
// The surface textures of the manifest's materials, in one texture array with mipmaps and
// anisotropic filtering, and what each material draws with. A material record may name:
//   "texture"  its base picture, repeated every "tile" metres (default 4)
//   "top"      the picture of faces that look up (roofs), every "topTile" metres
//   "window"   a window set into the wall every "bay" metres across and "storey" up
//   "ground"   the ground floor's picture instead of windows there (shop fronts, doors)
// and its colour tints all of them. Files that are missing or damaged are reported once at
// load and draw untextured: never a crash.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"

namespace dt {

// Per-instance parameters of a material, as the mesh shader reads them.
struct MaterialLook {
  float layers[4] = {-1, -1, -1, -1};  // base, top, window, ground; -1: none
  float tiling[4] = {4, 4, 0, 0};      // base tile, top tile, storey, bay (metres)
};

class GlMaterialTable {
 public:
  static constexpr int kTextureSize = 512;

  GlMaterialTable() = default;
  ~GlMaterialTable();
  GlMaterialTable(const GlMaterialTable&) = delete;
  GlMaterialTable& operator=(const GlMaterialTable&) = delete;

  // Loads the textures named by the materials of `dataRoot`'s manifest. Returns how many
  // pictures were loaded; each file that could not be is one line in `problems`.
  int Load(const std::string& dataRoot, std::vector<std::string>* problems);
  void Release();
  // What `material` draws with (untextured for nullptr or a material without textures).
  const MaterialLook& Look(const Material* material) const {
    if (!material) return untextured_;
    auto it = looks_.find(material);
    return it == looks_.end() ? untextured_ : it->second;
  }
  unsigned texture() const { return texture_; }

  // The anisotropic filtering to ask of the GL named `renderer` that allows up to `most`.
  // Software rasterisers get none: llvmpipe's anisotropic path costs a whole second per
  // frame at 1280 x 720, for a sharpening few would notice.
  static float Anisotropy(const char* renderer, float most);
  // A GL that draws on the processor (llvmpipe and its kin), by its GL_RENDERER string.
  static bool SoftwareRenderer(const char* renderer);

 private:
  unsigned texture_ = 0;
  std::unordered_map<const Material*, MaterialLook> looks_;
  MaterialLook untextured_;
};

}  // namespace dt
