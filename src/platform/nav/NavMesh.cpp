/*
 * The static NavMesh calls look up the current world's NavMeshSystem and pass the work on to it,
 * answering false when there is no world.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"

namespace dt {

namespace {
NavMeshSystem* Current() {
  World* w = World::Current();
  return w ? &w->System<NavMeshSystem>() : nullptr;
}
}  // namespace

float NavMeshPath::Length() const {
  float sum = 0;
  // Starts at the second corner, so a path of no corners or one has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i)
    sum += Vector3::Distance(corners[i - 1], corners[i]);
  return sum;
}

bool NavMesh::Build() {
  NavMeshSystem* s = Current();
  return s && s->Build(s->settings());
}

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
  NavMeshSystem* s = Current();
  return s && s->Build(settings);
}

bool NavMesh::available() {
  NavMeshSystem* s = Current();
  return s && s->EnsureBuilt();
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
  NavMeshSystem* s = Current();
  if (!s) {
    // Cleared so the caller does not go on with corners left from an earlier query.
    path.Clear();
    return false;
  }
  return s->CalculatePath(from, to, path);
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit* hit, float maxDistance) {
  NavMeshSystem* s = Current();
  if (!s) {
    if (hit) *hit = NavMeshHit{};
    return false;
  }
  return s->SamplePosition(source, hit, maxDistance);
}

}  // namespace dt
