/*
 * Queues its own removal at the start, then on a collision settles on a permitted layer and plays
 * a random clip.
 */
#include "player/shell.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

void shell::Describe(dt::Meta<shell>& m) {
  m.field("waitTime", &shell::waitTime);
  m.field("myAudioSource", &shell::myAudioSource);
  m.field("shellsounds", &shell::shellsounds);
  m.field("desiredmask", &shell::desiredmask);
}

void shell::Start() {
  gameObject().world().Destroy(&gameObject(), waitTime);
}

void shell::OnCollisionEnter(const dt::Collision& /*collision*/) {
  dt::GameObject& go = gameObject();
  const unsigned mask = static_cast<unsigned>(desiredmask);
  // A mask of 0 keeps the layer and must skip the search, which would never end. With mask 12,
  // layers 2 and 3, a case on 3 stays and one on 0 moves to 2.
  if (mask != 0 && (mask & (1u << go.layer())) == 0) {
    int layer = 0;
    while ((mask & (1u << layer)) == 0) ++layer;
    go.SetLayer(layer);
  }
  dt::AudioSource* s = myAudioSource.get();
  if (!s || s->isPlaying() || shellsounds.empty()) return;
  s->clip = shellsounds[static_cast<std::size_t>(
      dt::Random::Range(0, static_cast<int>(shellsounds.size())))];
  s->Play();
}

REGISTER_COMPONENT(shell);
