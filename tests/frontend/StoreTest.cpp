/*
 * Plays the in-level store through its panel and checks what the player sees against the balance
 * and the item records. SetUp loads the gameplay scene at level 1 and finds the StoreManager,
 * which the tests then share through sm. A test sets the balance with Coins, opens the panel, and
 * buys by tapping a page's button or by calling onItemClick with an object. The outcome is read
 * back from GameCurrency, from the records in inAppItems and from which pages, buttons and dialogs
 * are active.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/FrontendFixture.h"
#include "frontend/store/SetItem.h"
#include "frontend/store/StoreManager.h"
#include "level/LevelManager.h"
#include "platform/core/Time.h"
#include "player/weaponselector.h"

namespace dt::test {
namespace {

class StoreTest : public FrontendFixture {
 protected:
  void SetUp() override {
    // The level is chosen before the load, so the scene comes up with it already set.
    GameManager::Of(world).CurrentLevel = 1;
    Load(SceneId::Gameplay);
    Step();
    sm = Comp<StoreManager>("StorePanel");
    ASSERT_NE(sm, nullptr);
  }
  void OpenStore() {
    Any("StorePanel")->SetActive(true);
    Step();
  }
  // Taps the buy button of the item page named `item`.
  bool Buy(const std::string& item) { return Tap("storeCanvas/StorePanel/" + item + "/Button"); }
  // The buy button of the item page named `item`.
  GameObject* BuyButton(const char* item) {
    // Find starts from the item's own page, since the buttons all share the name "Button". The
    // page must have one, because the result is used unchecked.
    return &Any(item)->transform().Find("Button")->gameObject();
  }
  // True while the item is still for sale: a purchase turns the record's state to false.
  bool Locked(int record) {
    return sm->inAppItems[static_cast<std::size_t>(record)].getitemstate();
  }
  StoreManager* sm = nullptr;
};

TEST_F(StoreTest, TheBalanceShowsAtLeastTwoDigitsAndFollowsEveryChange) {
  // A balance of 7 is padded to "07", while 1234 is already longer than two digits and stays as it
  // is.
  Coins(7);
  OpenStore();
  EXPECT_EQ(TextOf("storeBalance"), "07");
  EXPECT_TRUE(log.Contains("Current value of currency7"));
  Coins(1234);
  Step();
  EXPECT_EQ(TextOf("storeBalance"), "1234");
}

TEST_F(StoreTest, PurchaseBoundaries) {
  OpenStore();
  struct Case {
    float price;
    int balance;
    bool bought;
    int left;
  };
  // The balance is held against the exact price, but whole coins are taken: at 499.9 a balance of
  // 499 is refused, while 500 pays 499 and keeps 1.
  const Case cases[] = {{500, 499, false, 499},
                        {500, 500, true, 0},
                        {499.9f, 499, false, 499},
                        {499.9f, 500, true, 1}};
  for (const Case& c : cases) {
    // The cases share one item, so each first puts it back on sale, shows its page and button
    // again and closes the dialog. Otherwise a bought case would leave the next one nothing to
    // buy.
    sm->inAppItems[1].itemPrice = c.price;
    sm->inAppItems[1].setitemstate(true);
    sm->DisplayItem(1);
    BuyButton("AutoMag III")->SetActive(true);
    sm->HideNotEnoughCoinsDialog();
    Coins(c.balance);

    // Buy tells whether the tap landed, not whether the purchase went through; it is true for the
    // refused cases too.
    ASSERT_TRUE(Buy("AutoMag III"));
    EXPECT_EQ(GameCurrency::Of(world).Currency(), c.left) << c.price << " " << c.balance;
    EXPECT_EQ(Locked(1), !c.bought);
    EXPECT_EQ(Active("notEnough"), !c.bought);
    if (!c.bought) {
      EXPECT_TRUE(Tap("notEnoughClose"));
    }
    EXPECT_EQ(BuyButton("AutoMag III")->activeSelf(), !c.bought);
    EXPECT_EQ(Active("purchaseSuccess"), c.bought);
    if (c.bought) {
      // The purchase has been saved by the time the tap returns, with no frame stepped in between.
      EXPECT_FALSE(SettingsStore::Instance().HasPendingChanges());
      StepSeconds(1.05);
      EXPECT_FALSE(Active("purchaseSuccess"));
    }
  }
}

TEST_F(StoreTest, AnOwnedItemIsIgnoredAndTheCharacterSharesTheRocketLaunchersRecord) {
  OpenStore();
  // Starting from player 3 makes the 1 expected below a change made by the purchase.
  Preferences::Of(world).SetCurrentPlayer(3);
  Coins(20000);
  ASSERT_TRUE(Tap("tabZezedu"));
  ASSERT_TRUE(Buy("Zezedu"));
  // The character costs 12000, so 20000 leaves 8000.
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 8000);
  EXPECT_FALSE(Locked(5));
  EXPECT_EQ(Preferences::Of(world).CurrentPlayer(), 1);

  // Record 5, which the character's purchase has just cleared, is this gun's as well. A click on
  // it therefore counts as owned: no charge and no dialog.
  sm->onItemClick(Any("Remington 8700"));
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 8000);
  EXPECT_FALSE(Active("notEnough"));

  // An object whose name matches no item costs nothing either.
  GameObject& other = Spawn("Garden Hose");
  sm->onItemClick(&other);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 8000);
}

// The item objects keep the names a purchase is matched by (makers' models, the
// character's own name); the tabs, pages and weapon bar say what each item is.
TEST_F(StoreTest, NoTabOrPageShowsAnItemsObjectName) {
  // The item pages: what holds a buy button.
  std::vector<std::string> names;
  for (const Transform* page : sm->transform().children())
    if (page->Find("Button")) names.push_back(page->gameObject().name());
  // Without this check an empty list of names would let the loop below pass with nothing compared.
  ASSERT_EQ(names.size(), sm->inAppItems.size() + 1) << "the guns and the character";
  for (const Text* t : Any("storeCanvas")->GetComponentsInChildren<Text>(true))
    EXPECT_EQ(std::find(names.begin(), names.end(), t->text), names.end())
        << t->gameObject().Path() << " reads " << t->text;
}

TEST_F(StoreTest, DisplayItemShowsOnePageAndHidesTheBuyButtonOfOwnedItems) {
  OpenStore();
  const char* pages[] = {"AutoMag II", "AutoMag III",   "StG 44",
                         "Bren Light", "Remington 870", "Remington 8700"};
  // Page 2 comes first so that the tap on tab 0 has an open page to hide.
  for (int shown : {2, 0}) {
    ASSERT_TRUE(Tap("tab" + std::to_string(shown)));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Active(pages[i]), i == shown) << shown << " " << i;
  }
  EXPECT_FALSE(BuyButton("AutoMag II")->activeSelf()) << "the first item is owned in every level";
  sm->DisplayItem(9);
  EXPECT_TRUE(log.ContainsError("record 9 is not in inAppItems"));
}

TEST_F(StoreTest, WeaponButtonsOpenWithOwnershipAndShowTheWeaponInHand) {
  OpenStore();
  // The panel is closed while the weapons are set up, because the bar takes its state at the
  // moment of opening.
  Any("StorePanel")->SetActive(false);
  GameObject& rig = Spawn("Rig");
  for (int i = 0; i < 3; ++i) Spawn("W" + std::to_string(i), {}, &rig.transform());
  auto& ws = rig.AddComponent<weaponselector>();
  for (int i = 0; i < 3; ++i) ws.Weapons.push_back(&rig.transform().GetChild(i)->gameObject());
  for (int i = 0; i < 6; ++i) Comp<SetItem>("gun" + std::to_string(i))->wS = &ws;
  ws.currentweapon = 1;
  // Record 1 becomes owned next to the first item, so buttons 0 and 1 can be pressed and 2 cannot.
  // Weapon 1 is in hand and alone turns green.
  sm->inAppItems[1].setitemstate(false);
  Any("StorePanel")->SetActive(true);  // the weapon bar refreshes as the panel opens

  for (int i = 0; i < 3; ++i) {
    const std::string id = "gun" + std::to_string(i);
    EXPECT_EQ(Comp<Button>(id)->interactable, i <= 1) << i;
    EXPECT_EQ(Comp<Image>(id)->color, i == 1 ? (Color{0, 1, 0, 1}) : (Color{1, 1, 1, 1})) << i;
  }
}

// Back in the open store steps back inside it and leaves the level running behind it.
TEST_F(StoreTest, TheBackKeyClosesTheDialogThenTheStoreWithoutPausing) {
  OpenStore();
  sm->showNotEnoughCoinsDialog();
  PressBack();
  Step(2);
  EXPECT_FALSE(Active("notEnough"));
  EXPECT_TRUE(Active("StorePanel"));
  PressBack();
  Step(2);
  EXPECT_FALSE(Active("StorePanel"));
  // Neither press used up by the store may reach the pause, so time still runs at full speed.
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_FALSE(Active("pausePanel"));
  PressBack();
  Step(2);
  EXPECT_TRUE(Active("pausePanel")) << "with the store closed the key pauses as before";
}

TEST_F(StoreTest, TheShopLeadsToTheMenuOrTheVehicleScreen) {
  OpenStore();
  ASSERT_TRUE(Tap("storeMenu"));
  Step();
  EXPECT_EQ(Scene(), SceneId::MainMenu);

  // The first tap left the gameplay scene, so it is loaded again. From here objects are found by
  // name, since sm was taken from the first load.
  Load(SceneId::Gameplay);
  Step();
  OpenStore();
  ASSERT_TRUE(Tap("storeVehicles"));
  Step();
  EXPECT_EQ(Scene(), SceneId::VehicleSelect);
}

}  // namespace
}  // namespace dt::test
