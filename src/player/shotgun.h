#pragma once
// The pump shotgun: a spread of pellets per shot, a pump after every shell but the last,
// and a reload that feeds one shell at a time and keeps what was still loaded.
#include "player/genericShooter.h"

class shotgun : public genericShooter {
 public:
  dt::Ref<dt::GameObject> handshell;  // the shell in the hand while loading
  const dt::AudioClip* fireSound = nullptr;
  const dt::AudioClip* pumpSound = nullptr;
  const dt::AudioClip* reloadonceSound = nullptr;
  const dt::AudioClip* reloadlastSound = nullptr;
  const dt::AnimationClip* toreloadAnim = nullptr;
  const dt::AnimationClip* reloadonceAnim = nullptr;
  const dt::AnimationClip* reloadlastAnim = nullptr;
  const dt::AnimationClip* pumpAnim = nullptr;

  static void Describe(dt::Meta<shotgun>& m);

  void Awake() override;
  void OnDisable() override;
  void fire() override;

 protected:
  void StartReload() override;

 private:
  dt::Sequence ShotSequence();
  dt::Sequence ShellByShell();

  bool shooting_ = false;
};
