/*
 * Enters the listener into its world's AudioSystem when it is enabled and takes it out again when
 * it is disabled.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace dt {

void AudioListener::OnEnable() {
  system_ = &gameObject().world().System<AudioSystem>();
  system_->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (system_) system_->RemoveListener(*this);
}

REGISTER_COMPONENT(AudioListener);

}  // namespace dt
