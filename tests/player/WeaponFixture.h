/*
 * Builds the rig that weapon tests drive. The constructor creates the floor, the sleeping player
 * and the weapons, and wires the components to each other by pointer before anything starts. Tests
 * then act on ws, pc or a firearm, step the world, and read back the text, picture, sounds and
 * active flags. The firearms share one set of clips and sounds, but each has its own audio
 * sources, ray, muzzle and magazine. One index names the same weapon in ws->Weapons,
 * ws->weaponSprites and shooters, so weapons have to be added in index order.
 */
#pragma once
// A player with a weapon rig on a floor: body, camera tagged "MainCamera", weapon camera,
// an inventory of three firearms with their hit-scan children, the crosshair, the
// ammunition text and the weapon picture. Built inactive; Begin() starts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerTestSupport.h"
#include "player/genericShooter.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"
#include "player/weaponselector.h"
#include "support/SceneFixture.h"

namespace player_test {

// Weapon 0 carries the firearm `Weapon0`; the others the reference firearm.
template <class Weapon0 = genericShooter>
class BasicWeaponFixture : public dt::test::SceneFixture {
 protected:
  static constexpr int kWeapons = 3;
  static constexpr float kFire = 0.22f;  // 0.2 s at the default playback speed of 1.1
  static constexpr float kReload = 1.0f;
  static constexpr float kReady = 0.3f;
  static constexpr float kHide = 0.2f;

  BasicWeaponFixture() {
    Box(world, "floor", {0, -0.5f, 0}, {200, 1, 200});
    player = &world.CreateObject("playerController");
    // Switched off before the first component is added, so that the pointers wired below are in
    // place by the time Begin() activates the player.
    player->SetActive(false);
    player->SetTag("Player");
    player->AddComponent<dt::CharacterController>().center = {0, 1, 0};
    pc = &player->AddComponent<playercontroller>();
    ws = &player->AddComponent<weaponselector>();

    camera = &world.CreateObject("camera", &player->transform());
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 1.75f, 0});
    mainCamera = &camera->AddComponent<dt::Camera>();
    mainCamera->fieldOfView = 65;
    pc->mycamera = camera;
    weaponCamera =
        &world.CreateObject("weaponCamera", &camera->transform()).AddComponent<dt::Camera>();
    weaponCamera->fieldOfView = 32;

    aim = &world.CreateObject("crosshair");
    ammoText = &world.CreateObject("ammoText").AddComponent<dt::Text>();
    picture = &world.CreateObject("weaponImage").AddComponent<dt::Image>();
    switchAudio = Source(*player, "switchAudio");
    ws->AIM = aim;
    ws->ammotext = ammoText;
    ws->weaponImage = picture;
    ws->myaudio = switchAudio;
    ws->switchsound = Sound("snd_switch", 0.1);

    // Tests ask for a playing clip by these names, for example IsPlaying("hide") after a weapon
    // change, so renaming one here breaks them.
    fireClip = Clip("fire", kFire);
    reloadClip = Clip("reload", kReload);
    readyClip = Clip("ready", kReady);
    hideClip = Clip("hide", kHide);
    readySound = Sound("snd_ready", 0.2);
    reloadSound = Sound("snd_reload", 0.5);
    emptySound = Sound("snd_empty", 0.1);
    // Has to come first: First() casts shooters[0] back to Weapon0, which is only valid while slot
    // 0 holds that type.
    AddWeapon<Weapon0>(0);
    for (int i = 1; i < kWeapons; ++i) AddWeapon<genericShooter>(i);
  }

  dt::AudioSource* Source(dt::GameObject& parent, const std::string& name) {
    dt::AudioSource* s =
        &world.CreateObject(name, &parent.transform()).AddComponent<dt::AudioSource>();
    // With playOnAwake off, a source that reports isPlaying() was started by the code under test
    // and not by its own activation.
    s->playOnAwake = false;
    return s;
  }

  // T must be genericShooter or derive from it, because the component is kept as a genericShooter
  // pointer. The argument only goes into names and the starting reserve; the slot itself comes
  // from the order of the push_back calls.
  template <class T>
  T& AddWeapon(int i) {
    const std::string n = std::to_string(i);
    dt::GameObject& w = world.CreateObject("weapon" + n, &camera->transform());
    w.AddComponent<dt::Animation>().playAutomatically = false;
    T& g = w.AddComponent<T>();
    g.player = player;
    g.fireAnim = fireClip;
    g.reloadAnim = reloadClip;
    g.readyAnim = readyClip;
    g.hideAnim = hideClip;
    g.myAudioSource = Source(w, "audio" + n);
    g.fireAudioSource = Source(w, "fireAudio" + n);
    g.readySound = readySound;
    g.reloadSound = reloadSound;
    g.emptySound = emptySound;
    g.weaponcamera = weaponCamera;
    // Reserves of 40, 41 and 42 differ so that a booked number tells which weapon it came from:
    // adding 5 to weapon 1 must give 46.
    g.ammo = 40 + i;
    dt::GameObject& ray = world.CreateObject("ray" + n, &w.transform());
    g.rayfirer = &ray;
    ray.AddComponent<raycastfire>();
    dt::GameObject& muzzle = world.CreateObject("muzzle" + n, &w.transform());
    muzzle.SetActive(false);
    g.muzzle = &muzzle;
    g.clipShell = &world.CreateObject("magazine" + n, &w.transform());
    ws->Weapons.push_back(&w);
    // A separate asset path for each weapon lets a test tell from picture->sprite which one is
    // shown.
    ws->weaponSprites.push_back(static_cast<const dt::Sprite*>(dt::AssetRegistry::Get().Add(
        "test/player/weapon" + n, dt::Sprite::kType, nlohmann::json::object())));
    shooters.push_back(&g);
    return g;
  }

  // Starts the player and waits until weapon 0 is drawn and its ready clip is over.
  void Begin() {
    player->SetActive(true);
    // Half a second until the first draw, 0.3 s for the ready clip and 0.05 s of margin make 0.85
    // s.
    StepSeconds(0.5 + kReady + 0.05);
  }

  // Reads the live inventory list without a range check, while Shooter() reads the fixture's own
  // list. Once a test pops an entry from ws->Weapons, index 2 is out of range here but still valid
  // there.
  dt::GameObject& Weapon(int i) { return *ws->Weapons[static_cast<std::size_t>(i)].get(); }
  genericShooter& Shooter(int i) { return *shooters[static_cast<std::size_t>(i)]; }
  Weapon0& First() { return *static_cast<Weapon0*>(shooters[0]); }
  bool Drawn(int i) { return Weapon(i).activeSelf(); }
  // Counts the weapons' own active flags, whatever the state of the player above them. It visits
  // kWeapons slots, so ws->Weapons must still be complete.
  int ActiveWeapons() {
    int n = 0;
    for (int i = 0; i < kWeapons; ++i) n += Drawn(i) ? 1 : 0;
    return n;
  }

  // These pointers are borrowed: the fixture never deletes what they point to, and destroying an
  // object does not clear them. A test that destroys the player sets this one to null itself.
  dt::GameObject* player = nullptr;
  dt::GameObject* camera = nullptr;
  dt::GameObject* aim = nullptr;
  dt::Camera* mainCamera = nullptr;
  dt::Camera* weaponCamera = nullptr;
  dt::Text* ammoText = nullptr;
  dt::Image* picture = nullptr;
  dt::AudioSource* switchAudio = nullptr;
  playercontroller* pc = nullptr;
  weaponselector* ws = nullptr;
  std::vector<genericShooter*> shooters;
  const dt::AnimationClip* fireClip = nullptr;
  const dt::AnimationClip* reloadClip = nullptr;
  const dt::AnimationClip* readyClip = nullptr;
  const dt::AnimationClip* hideClip = nullptr;
  const dt::AudioClip* readySound = nullptr;
  const dt::AudioClip* reloadSound = nullptr;
  const dt::AudioClip* emptySound = nullptr;
};

using WeaponFixture = BasicWeaponFixture<>;

}  // namespace player_test
