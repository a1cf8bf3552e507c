/*
 * Swaps a world's particle collision test, handing back the previous one.
 */
#include "platform/render/ParticleCollisions.h"

#include <utility>

namespace dt {

ParticleCollisions::Query ParticleCollisions::SetQuery(Query query) {
  std::swap(query, query_);
  return query;
}

}  // namespace dt
