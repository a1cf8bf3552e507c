/*
 * Plays the shopping detour that can precede a level: a player who can afford an item starts at
 * the shop, and the level proper begins when he buys something or leaves. Start sets the balance
 * before it loads the scene, because the choice between shop and level is made as the level
 * starts; isGoTOBuy then stays true while the detour is pending. The tests end it by a purchase,
 * by closing the store or by walking away, and check that the level's objects, objectives and
 * clock start at that moment. Walking and clicking go through the scripted input and the UI, so
 * the door trigger and the store's buttons take part.
 */
#include <gtest/gtest.h>

#include "frontend/store/StoreManager.h"
#include "level/LevelManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIRect.h"
#include "player/weaponselector.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class ShopDetourTest : public GameFixture {
 protected:
  LevelManager& Start(int level, int coins) {
    // SetCurrency adds to the balance instead of replacing it, so the difference is passed: to
    // reach 5500 from 2500 it gets 3000.
    GameCurrency::Of(world).SetCurrency(coins - GameCurrency::Of(world).Currency());
    GameManager::Of(world).CurrentLevel = level;
    Load(SceneId::Gameplay);
    Step();
    lm = LevelManager::Instance.get();
    EXPECT_NE(lm, nullptr);
    // Go exists only where there is a briefing, so Start does not suit level 1, which has none.
    EXPECT_TRUE(PressGo());
    return *lm;
  }
  // A weapon inventory of three weapons for the controller to switch.
  weaponselector& Inventory() {
    GameObject& rig = Spawn("Rig");
    auto& ws = rig.AddComponent<weaponselector>();
    for (int i = 0; i < 3; ++i)
      ws.Weapons.push_back(&Spawn("W" + std::to_string(i), {}, &rig.transform()));
    // Replaces the scene's own inventory, so the index of a drawn weapon can be checked against
    // the three made here. Start must have run before, as lm is null until then.
    lm->wS = &ws;
    return ws;
  }
  // Opens the store, shows the page of `record` and taps its buy button.
  bool BuyInStore(int record, const std::string& item) {
    Any("StorePanel")->SetActive(true);
    // Gives the opened panel a frame before its tabs are clicked.
    Step();
    // The buy button is tried only if the tab could be clicked, so false can come from either
    // click.
    return UI::Click(world, "tab" + std::to_string(record)) &&
           UI::Click(world, "storeCanvas/StorePanel/" + item + "/Button");
  }
  // Whether the shop shows on the minimap: its marker enabled and its icon drawn.
  bool ShopOnMinimap() {
    MinimapMarker* marker = lm ? lm->shopPoint.get() : nullptr;
    EXPECT_NE(marker, nullptr);
    return marker && marker->shown() && Active("ShopMarkerIcon");
  }
  std::string TextOf(std::string_view name) const {
    GameObject* go = Any(name);
    const Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  LevelManager* lm = nullptr;
};

TEST_F(ShopDetourTest, WithTooFewCoinsTheLevelStartsAtItsOwnSpawnPoint) {
  // One coin less than the 2500 that is enough for the detour in the next test.
  LevelManager& m = Start(2, 2499);
  EXPECT_FALSE(m.isGoTOBuy);
  EXPECT_TRUE(Active("Level2"));
  EXPECT_FALSE(ShopOnMinimap());
  StepSeconds(0.35);
  EXPECT_EQ(m.Player_Main->transform().position(), Any("SpawnPoint2")->transform().position());
}

TEST_F(ShopDetourTest, AnAffordableItemSendsThePlayerShoppingUntilTheFirstWeaponIsBought) {
  LevelManager& m = Start(2, 2500);  // exactly the price of the paired pistols
  EXPECT_TRUE(m.isGoTOBuy);
  EXPECT_TRUE(ShopOnMinimap());
  EXPECT_FALSE(Active("Level2"));
  // The level's objectives are not set while the player shops; they become 5 when the level starts
  // after the purchase.
  EXPECT_EQ(GameManager::Of(world).Objectives, 0);
  StepSeconds(0.35);
  EXPECT_EQ(m.Player_Main->transform().position(), Any("ShopSpawnPoint")->transform().position());
  // Has to be in place before the purchase, since the bought weapon is drawn from the inventory
  // the manager holds at that time.
  weaponselector& ws = Inventory();
  StepSeconds(2);
  EXPECT_GT(m.LevelTime, 1.9f) << "the clock runs while shopping";

  ASSERT_TRUE(BuyInStore(1, "AutoMag III"));
  EXPECT_FALSE(m.isGoTOBuy);
  EXPECT_FALSE(ShopOnMinimap());
  EXPECT_FALSE(Active("storeOffer"));
  EXPECT_TRUE(Active("Level2"));
  EXPECT_EQ(GameManager::Of(world).Objectives, 5);
  EXPECT_LT(m.LevelTime, 0.1f) << "shopping time does not count";
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 0);
  StepSeconds(0.6);
  EXPECT_EQ(ws.currentweapon, 1) << "the player draws the bought weapon";

  // Later purchases only switch the weapon.
  GameCurrency::Of(world).SetCurrency(5000);
  // Switched off by hand, so that a purchase which started the level a second time would be
  // noticed by Level2 coming back on.
  Any("Level2")->SetActive(false);
  ASSERT_TRUE(BuyInStore(2, "StG 44"));
  EXPECT_FALSE(Active("Level2"));
  StepSeconds(0.6);
  EXPECT_EQ(ws.currentweapon, 2);
}

TEST_F(ShopDetourTest, TheShopButtonStaysWhileThePlayerWalksUpToTheShopWall) {
  Start(2, 2500);
  StepSeconds(0.7);  // placed on the sidewalk before the door, facing the shop
  GameObject* player = Any("playerController");
  ASSERT_NE(player, nullptr);
  SetAxis("Vertical", 1);
  bool reached = false;
  float lastZ = player->transform().position().z;
  // Walks for 6 s whether or not the button has appeared. From the first frame that shows it,
  // every later one must show it too, also while he pushes against the wall.
  for (int i = 0; i < static_cast<int>(6 / kFrame); ++i) {
    Step();
    reached = reached || Active("btnShop");
    if (reached) {
      ASSERT_TRUE(Active("btnShop")) << "lost at z " << player->transform().position().z;
    }
    lastZ = player->transform().position().z;
  }
  EXPECT_TRUE(reached);
  // He stands at the wall: pushing on moves him no further.
  Step(10);
  EXPECT_NEAR(player->transform().position().z, lastZ, 0.01f);
  EXPECT_TRUE(Active("btnShop"));
}

// The whole detour as a player makes it: walk from the shop spawn through the door trigger,
// open the store with the shop button it shows, buy, and carry the bought weapon into the level.
TEST_F(ShopDetourTest, WalkingInThroughTheShopDoorAndBuyingStartsTheLevel) {
  LevelManager& m = Start(2, 2500);
  StepSeconds(0.7);
  ASSERT_FALSE(Active("btnShop"));
  SetAxis("Vertical", 1);
  ASSERT_TRUE(StepUntil([&] { return Active("btnShop"); }, 6)) << "the door trigger is reached";
  SetAxis("Vertical", 0);
  GameObject* shop = Any("btnShop");
  const Canvas* c = shop->GetComponentInParent<Canvas>();
  // Raycast works on a screen point, so the centre of the button is converted from canvas to
  // screen coordinates first.
  const Vector2 at = c->CanvasToScreen(UIRect::CanvasRectOf(*shop).center());
  ASSERT_EQ(UI::Raycast(world, at), shop->GetComponent<Button>()) << "nothing covers the button";
  ASSERT_TRUE(UI::Click(world, "btnShop"));
  Step();
  ASSERT_TRUE(Active("StorePanel"));
  EXPECT_TRUE(m.isGoTOBuy);
  EXPECT_FALSE(Active("Level2"));

  ASSERT_TRUE(UI::Click(world, "tab1"));
  ASSERT_TRUE(UI::Click(world, "storeCanvas/StorePanel/AutoMag III/Button"));
  EXPECT_FALSE(m.isGoTOBuy);
  EXPECT_TRUE(Active("Level2"));
  EXPECT_EQ(GameManager::Of(world).Objectives, 5);
  // The purchase has already ended the detour, so closing the store now only has to leave the
  // running level as it is.
  ASSERT_TRUE(UI::Click(world, "storeClose"));
  StepSeconds(1.0);
  // Inventory() is not used in this test, so this is the one the scene itself supplies.
  ASSERT_NE(m.wS.get(), nullptr);
  EXPECT_EQ(m.wS->currentweapon, 1) << "the player's own inventory draws the bought weapon";
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

// The detour is an offer: whichever way the player leaves the shop without buying, the level
// starts as a purchase starts it, with his coins and his pistol.
enum class Leave { CloseButton, BackKey, WalkBack, WalkAlong };
// All ways of leaving run in one test; the name goes into the trace, so a failure tells which of
// them it belongs to.
struct LeaveCase {
  Leave how;
  const char* name;
};
constexpr LeaveCase kLeaves[] = {{Leave::CloseButton, "the store's Close"},
                                 {Leave::BackKey, "the back key over the store"},
                                 {Leave::WalkBack, "walking back across the street"},
                                 {Leave::WalkAlong, "walking off along the sidewalk"}};

TEST_F(ShopDetourTest, LeavingTheShopWithoutBuyingStartsTheLevel) {
  for (const LeaveCase& c : kLeaves) {
    SCOPED_TRACE(c.name);
    LevelManager& m = Start(2, 5500);  // what level 1 pays a new player
    ASSERT_TRUE(m.isGoTOBuy);
    EXPECT_EQ(TextOf("instructionText"), "Buy a gun, or leave to start the job");
    StepSeconds(0.7);
    GameObject* player = Any("playerController");
    ASSERT_NE(player, nullptr);
    // These two ways need the store open, so he walks to the door first. The other two never open
    // it and leave straight from the spawn point.
    if (c.how == Leave::CloseButton || c.how == Leave::BackKey) {
      SetAxis("Vertical", 1);
      ASSERT_TRUE(StepUntil([&] { return Active("btnShop"); }, 6));
      SetAxis("Vertical", 0);
      ASSERT_TRUE(UI::Click(world, "btnShop"));
      Step();
      EXPECT_TRUE(Active("storeOffer")) << "the store says what the detour asks";
      StepSeconds(3);
      EXPECT_TRUE(m.isGoTOBuy) << "browsing the store starts nothing";
      if (c.how == Leave::CloseButton) {
        ASSERT_TRUE(UI::Click(world, "storeClose"));
      } else {
        PressBack();
        Step(2);
      }
      EXPECT_FALSE(Active("StorePanel"));
    } else {
      // Back is the negative direction of the Vertical axis, along the sidewalk the positive one
      // of Horizontal.
      SetAxis(c.how == Leave::WalkBack ? "Vertical" : "Horizontal",
              c.how == Leave::WalkBack ? -1.0f : 1.0f);
      ASSERT_TRUE(StepUntil([&] { return !m.isGoTOBuy; }, 15))
          << "still pending at "
          << Vector3::Distance(player->transform().position(),
                               Any("ShopSpawnPoint")->transform().position())
          << " m from the shop";
      // The axis keeps its value until it is set again, so without this he would walk on through
      // the checks below.
      SetAxis(c.how == Leave::WalkBack ? "Vertical" : "Horizontal", 0);
      const float away = Vector3::Distance(player->transform().position(),
                                           Any("ShopSpawnPoint")->transform().position());
      // Brackets the distance at which the offer lapses. Ending below 11 m would cut off a player
      // still near the shop, and ending beyond 14 m would start the level too late.
      EXPECT_GT(away, 11.0f);
      EXPECT_LT(away, 14.0f) << "the level starts as he leaves, not later";
    }
    EXPECT_FALSE(m.isGoTOBuy);
    EXPECT_TRUE(Active("Level2"));
    EXPECT_EQ(GameManager::Of(world).Objectives, 5);
    EXPECT_LT(m.LevelTime, 0.1f) << "the time at the shop does not count";
    EXPECT_FALSE(ShopOnMinimap());
    EXPECT_FALSE(Active("storeOffer"));
    EXPECT_EQ(TextOf("instructionText"), m.Levels[1].Instruction);
    EXPECT_EQ(GameCurrency::Of(world).Currency(), 5500);
    // True means still locked, the same sense in which the last test saves the first item.
    EXPECT_TRUE(lm->sM->inAppItems[1].getitemstate()) << "nothing was bought";
    EXPECT_EQ(world.time().timeScale, 1.0f);
    // Drops this case's scene before Start loads the level again; m and player must not be used
    // after it.
    world.UnloadScene();
  }
}

// Up to the door and back a step, the store never opened: still at the shop.
TEST_F(ShopDetourTest, SteppingBackFromTheDoorKeepsTheOffer) {
  LevelManager& m = Start(2, 5500);
  StepSeconds(0.7);
  SetAxis("Vertical", 1);
  ASSERT_TRUE(StepUntil([&] { return Active("btnShop"); }, 6));
  SetAxis("Vertical", -1);
  // The button goes when he leaves the door trigger. The further half second takes him a little
  // farther, but not as far as the distance that ends the offer.
  ASSERT_TRUE(StepUntil([&] { return !Active("btnShop"); }, 6));
  StepSeconds(0.5);
  SetAxis("Vertical", 0);
  StepSeconds(1);
  EXPECT_TRUE(m.isGoTOBuy);
  EXPECT_FALSE(Active("Level2"));
  EXPECT_TRUE(ShopOnMinimap());
}

TEST_F(ShopDetourTest, TheFirstItemIsOwnedEvenIfSavedAsLockedSoItNeverDetours) {
  // True marks the item as locked, a state the level's start has to correct.
  SettingsStore::Instance().SetBool("Pistol1", true);
  LevelManager& m = Start(3, 0);
  // The fallback is true, so false can come only from a value that was really stored, not from a
  // missing key.
  EXPECT_FALSE(SettingsStore::Instance().GetBool("Pistol1", true));
  // The correction must already be written out, not merely waiting in memory.
  EXPECT_FALSE(SettingsStore::Instance().HasPendingChanges());
  EXPECT_FALSE(m.isGoTOBuy);
  EXPECT_TRUE(Active("Level3"));
}

}  // namespace
}  // namespace dt::test
