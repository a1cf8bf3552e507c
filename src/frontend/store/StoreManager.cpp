/*
 * Sells the records of inAppItems for coins and shows them one page at a time. A click is matched
 * by object name to an entry of kSales, which gives the record to unlock and the weapon to
 * announce. onItemClick then checks the lock and the balance, and either opens the not-enough
 * dialog or commits the purchase and starts the success dialog. The balance text is not updated by
 * the purchase itself: Update compares it with GameCurrency every frame and picks up the change.
 */
#include "frontend/store/StoreManager.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/GameCurrency.h"
#include "state/Preferences.h"
#include "state/SceneId.h"

namespace {
// The items sold, by the name of the clicked item object. Weapon -1: the character.
struct Sale {
  // Must equal the clicked object's name exactly; renaming the object in the scene makes its
  // clicks do nothing.
  std::string_view name;
  // Index into inAppItems, so reordering that list changes what is sold.
  int record;
  int weapon;
};
constexpr Sale kSales[] = {
    {"AutoMag II", 0, 0},    {"AutoMag III", 1, 1},    {"StG 44", 2, 2},  {"Bren Light", 3, 3},
    {"Remington 870", 4, 4}, {"Remington 8700", 5, 5}, {"Zezedu", 5, -1},
};

// The coins a price costs: truncated towards zero, held inside the 32-bit range so a huge
// price from the scene cannot overflow the conversion.
int Cost(float price) {
  // The limit is the same on both sides, so the caller can negate the result without overflow; the
  // smallest int has no positive counterpart. A price of 249.9 costs 249.
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  return static_cast<int>(std::clamp(price, -kMax, kMax));
}

void SetActive(const dt::Ref<dt::GameObject>& go, bool active) {
  if (dt::GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

// The one reported_ flag covers all indices: after the first bad one, others return nullptr
// silently. The pointer leads into the vector, so do not keep it across a change of the list.
StoreItemBO* StoreManager::Record(int i) {
  if (i >= 0 && i < static_cast<int>(inAppItems.size()))
    return &inAppItems[static_cast<std::size_t>(i)];
  if (!reported_) {
    reported_ = true;
    dt::Log::Error("StoreManager on '" + gameObject().Path() + "': record " + std::to_string(i) +
                   " is not in inAppItems (" + std::to_string(inAppItems.size()) + " records)");
  }
  return nullptr;
}

void StoreManager::ShowBalance() {
  const int balance = GameCurrency::Of(world()).Currency();
  // balanceShown_ is needed because a first balance of 0 equals the initial shownBalance_ and
  // would otherwise never be written.
  if (balanceShown_ && balance == shownBalance_) return;  // formats only on a change
  balanceShown_ = true;
  shownBalance_ = balance;
  if (dt::Text* t = TotalCurrency.get()) {
    char buf[16];
    // Pads to two digits: 5 shows as "05", 1250 as "1250". The longest 32-bit value takes 11
    // characters and the terminator, which fits the 16 bytes.
    std::snprintf(buf, sizeof buf, "%02d", balance);
    t->text = buf;
  }
}

void StoreManager::Start() {
  ShowBalance();
  dt::Log::Info("Current value of currency" + std::to_string(GameCurrency::Of(world()).Currency()));
  DisplayItem(0);
}

void StoreManager::Update() {
  ShowBalance();
}

// Hides every page before looking up the record, so an index outside the list leaves no page
// showing.
void StoreManager::DisplayItem(int i) {
  for (StoreItemBO& r : inAppItems)
    if (dt::Image* page = r.itemImage.get()) page->gameObject().SetActive(false);
  StoreItemBO* r = Record(i);
  if (!r) return;
  // A true item state means still locked, that is, not bought yet; onItemClick reads it the same
  // way and sets false on purchase.
  const bool locked = r->getitemstate();
  dt::Log::Info(std::string(locked ? "True" : "False"));
  dt::Image* page = r->itemImage.get();
  if (!page) return;
  if (!locked) hideBuyButton(&page->gameObject());
  page->gameObject().SetActive(true);
}

void StoreManager::hideBuyButton(dt::GameObject* gObject) {
  if (!gObject) return;
  if (dt::Transform* b = gObject->transform().Find("Button")) b->gameObject().SetActive(false);
}

void StoreManager::onItemClick(dt::GameObject* item) {
  if (!item) return;
  const Sale* sale = nullptr;
  for (const Sale& s : kSales)
    if (s.name == item->name()) sale = &s;
  if (!sale) return;
  StoreItemBO* r = Record(sale->record);
  if (!r) return;
  const bool locked = r->getitemstate();
  if (sale->record == 0) dt::Log::Info(std::string(locked ? "True" : "False"));
  // An item already bought stops here, so a repeated click cannot charge for it twice.
  if (!locked) return;
  GameCurrency& coins = GameCurrency::Of(world());
  // A price equal to the balance is accepted. Written as a negated comparison, the test also
  // refuses a NaN price, for which a plain "greater than" would be false.
  if (!(r->itemPrice <= static_cast<float>(coins.Currency()))) {
    showNotEnoughCoinsDialog();
    return;
  }
  {
    // The item and its price are saved together, so a crash cannot keep one without the
    // other.
    dt::SettingsStore::Batch batch;
    r->setitemstate(false);
    // The cost goes in as a negative amount: a price of 250 passes -250.
    coins.SetCurrency(-Cost(r->itemPrice));
    if (sale->weapon >= 0) {
      WeaponBought.Raise(sale->weapon);
    } else {
      Preferences::Of(world()).SetCurrentPlayer(1);
    }
  }
  hideBuyButton(item);
  StartSequence("PurchaseSuccess", PurchaseSuccess());
}

// Runs as a sequence, so the game goes on while the dialog stays up for the wait and then hides
// itself.
dt::Sequence StoreManager::PurchaseSuccess() {
  SetActive(purchaseSucessDilog, true);
  co_await Wait(1.0f);
  SetActive(purchaseSucessDilog, false);
}

void StoreManager::showNotEnoughCoinsDialog() {
  SetActive(NotEnoughDilog, true);
}
void StoreManager::HideNotEnoughCoinsDialog() {
  SetActive(NotEnoughDilog, false);
}
void StoreManager::OnBackKey() {
  // The dialog lies over the store, so one press dismisses just the dialog and a second one closes
  // the store.
  if (dt::GameObject* d = NotEnoughDilog.get(); d && d->activeSelf()) {
    HideNotEnoughCoinsDialog();
    return;
  }
  Close();
}
void StoreManager::Close() {
  // Deactivated before Closed is raised, so listeners already find the store inactive.
  gameObject().SetActive(false);
  Closed.Raise();
}
void StoreManager::Back() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
}

void StoreManager::Describe(dt::Meta<StoreManager>& m) {
  m.field("gunsIconBar", &StoreManager::gunsIconBar);
  m.field("guns", &StoreManager::guns);
  m.field("inAppItems", &StoreManager::inAppItems);
  m.field("TotalCurrency", &StoreManager::TotalCurrency);
  m.field("purchaseSucessDilog", &StoreManager::purchaseSucessDilog);
  m.field("NotEnoughDilog", &StoreManager::NotEnoughDilog);
  m.method("onItemClick", &StoreManager::onItemClick);
  m.method("DisplayItem", &StoreManager::DisplayItem);
  m.method("hideBuyButton", &StoreManager::hideBuyButton);
  m.method("showNotEnoughCoinsDialog", &StoreManager::showNotEnoughCoinsDialog);
  m.method("HideNotEnoughCoinsDialog", &StoreManager::HideNotEnoughCoinsDialog);
  m.method("Back", &StoreManager::Back);
  m.method("Close", &StoreManager::Close);
}

REGISTER_COMPONENT(StoreManager);
