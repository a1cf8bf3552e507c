#pragma once
// The minimap on the HUD: a top-down square of the city around the followed object, with
// the minimap markers that are shown drawn as dots in their colours and the followed
// object as a dot in the middle; a pointer marker beyond the range shows as an arrow on the
// rim towards it. Its own colour fills the square. It follows `target`
// while that is active, else whatever carries the tag "Player" (the player on foot, or the
// vehicle he drives).
#include <cstdint>
#include <optional>

#include "platform/ui/Graphic.h"

namespace dt {

class Transform;

class MinimapView final : public Graphic {
 public:
  // --- scene data ---
  Ref<Transform> target;
  float range = 80;              // metres from the centre to the edge
  bool rotateWithTarget = true;  // the target's heading points up; else north (+z) does
  float markerSize = 10;         // canvas units
  Color targetColor{1, 1, 1, 1};

  // The object the map is centred on this frame, or nullptr.
  Transform* Centre() const;
  // Where `world` shows on the map, from -1 to 1 across it (x right, y up), as seen from
  // `centre`; nullopt when it lies beyond the edge.
  std::optional<Vector2> MapPoint(const Transform& centre, const Vector3& world) const;

  // Where a marker shows: a dot at `point`, or for a pointer beyond the edge an arrow on
  // the rim at `point`, heading `angle` (radians, 0 = right, counter-clockwise).
  struct Blip {
    Vector2 point;
    bool edge = false;
    float angle = 0;
  };
  std::optional<Blip> Place(const Transform& centre, const Vector3& world, bool pointer) const;

  void Awake() override { raycastTarget = false; }
  static void Describe(Meta<MinimapView>& m);

 private:
  mutable Ref<Transform> player_;         // the tagged object found last
  mutable std::uint64_t searchedAt_ = 0;  // frame of the last search, plus one
};

}  // namespace dt
