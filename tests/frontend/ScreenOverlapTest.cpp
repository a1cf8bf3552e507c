// Nothing a player reads or taps is drawn over something else he needs, over every screen
// and state of the HUD, on the scenes as generated: the menus, on foot, driving, riding,
// the briefing, the training, the dialogs, the shop and the end panels.
//
// What may meet:
// - a box and what it holds (a label on its button, the lines of a panel on its frame);
// - anything and a backdrop that dims the whole screen behind a dialog;
// - the HUD and a panel drawn over it that hides it (a panel on a canvas above the HUD's
//   that covers the HUD box whole);
// - boxes with nothing to show (an empty text, a clear image).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/FrontendFixture.h"
#include "level/LevelManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "state/GameManager.h"
#include "story/myDialogSystem.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

struct Box {
  const GameObject* go;
  const Canvas* canvas;
  Rect screen;
  std::string path;
  std::size_t order;  // place in the draw order: later draws over earlier
  float alpha;        // of an image; 0 for text and the map
};

class ScreenOverlapTest : public FrontendFixture {
 protected:
  // Every box drawn now, in screen pixels, in the order the interface draws them: canvases
  // by sorting order, each one's tree depth first (a canvas inside another is its own).
  std::vector<Box> Drawn() const {
    std::vector<const Canvas*> canvases;
    for (const auto& o : world.objects())
      if (const Canvas* c = o->GetComponent<Canvas>();
          c && !o->destroyed() && c->isActiveAndEnabled())
        canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
      if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
      return a->gameObject().creationOrder() < b->gameObject().creationOrder();
    });
    std::vector<Box> out;
    for (const Canvas* canvas : canvases) Walk(canvas->transform(), *canvas, true, out);
    return out;
  }
  void Walk(const Transform& t, const Canvas& canvas, bool root, std::vector<Box>& out) const {
    const GameObject& go = t.gameObject();
    if (go.destroyed() || !go.activeInHierarchy()) return;
    if (!root && go.GetComponent<Canvas>()) return;  // drawn in its own turn
    const Graphic* g = go.GetComponent<Graphic>();
    const Text* text = go.GetComponent<Text>();
    if (g && g->isActiveAndEnabled() && g->DrawColor().a >= 0.05f &&
        !(text && text->text.empty())) {
      const Rect r = g->CanvasRect();
      const Vector2 a = canvas.CanvasToScreen(r.min()), b = canvas.CanvasToScreen(r.max());
      // Only what is on the screen is seen.
      const Vector2 size = canvas.CanvasToScreen(canvas.size());
      const float x0 = std::max(0.0f, std::min(a.x, b.x)), y0 = std::max(0.0f, std::min(a.y, b.y));
      const float x1 = std::min(size.x, std::max(a.x, b.x)),
                  y1 = std::min(size.y, std::max(a.y, b.y));
      const Rect screen{x0, y0, x1 - x0, y1 - y0};
      if (screen.width > 0.5f && screen.height > 0.5f)
        out.push_back({&go, &canvas, screen, go.Path(), out.size(),
                       go.GetComponent<Image>() ? g->DrawColor().a : 0.0f});
    }
    for (const Transform* child : t.children()) Walk(*child, canvas, false, out);
  }
  static bool Meet(const Rect& a, const Rect& b) {
    // A pixel's touch is no overlap.
    return a.x + 1 < b.x + b.width && b.x + 1 < a.x + a.width && a.y + 1 < b.y + b.height &&
           b.y + 1 < a.y + a.height;
  }
  static bool Holds(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x + 1 && outer.y <= inner.y + 1 &&
           outer.x + outer.width + 1 >= inner.x + inner.width &&
           outer.y + outer.height + 1 >= inner.y + inner.height;
  }
  static bool Under(const Box& b, const Box& above) {
    return b.go->transform().IsChildOf(above.go->transform());
  }
  // An image over the whole screen: the backdrop of a dialog or a full panel.
  static bool Backdrop(const Box& b) {
    const Vector2 screen = b.canvas->CanvasToScreen(b.canvas->size());
    return b.alpha > 0 && b.screen.width >= screen.x * 0.95f && b.screen.height >= screen.y * 0.95f;
  }
  static constexpr float kOpaque = 0.8f;
  // Whether `a` and `b` may meet (see the top of the file).
  static bool MayMeet(const Box& a, const Box& b, const std::vector<Box>& all) {
    if (Under(a, b) || Under(b, a)) return true;
    const Box& first = a.order < b.order ? a : b;
    const Box& last = a.order < b.order ? b : a;
    // The earlier image backs the later box (a band behind a title, a frame round a tile,
    // the cinema bar under its caption; another dialog's backdrop backs nothing); the later
    // image covers the earlier one whole (a lock, a panel over the HUD).
    if (first.alpha > 0 && (first.canvas == last.canvas || !Backdrop(first)) &&
        Holds(first.screen, last.screen))
      return true;
    if (last.alpha > 0 && Holds(last.screen, first.screen)) return true;
    // A dialog over what its backdrop dims, when it stands on a card of its own.
    for (const Box& d : all) {
      if (!Backdrop(d) || !(Under(last, d) || &last == &d) || Under(first, d) ||
          first.order > d.order)
        continue;
      for (const Box& card : all)
        if (card.alpha >= kOpaque && (&card == &last || Under(last, card)) &&
            (&card == &d || Under(card, d)))
          return true;
    }
    return false;
  }
  // Every pair of drawn boxes that meet and may not, as "a / b".
  std::vector<std::string> Overlaps() const {
    const std::vector<Box> all = Drawn();
    // What an opaque image drawn later holds whole is not seen at all.
    std::vector<Box> seen;
    for (const Box& b : all)
      if (std::none_of(all.begin(), all.end(), [&](const Box& p) {
            return p.order > b.order && p.alpha >= kOpaque && !Under(b, p) &&
                   Holds(p.screen, b.screen);
          }))
        seen.push_back(b);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < seen.size(); ++i)
      for (std::size_t j = i + 1; j < seen.size(); ++j)
        if (Meet(seen[i].screen, seen[j].screen) && !MayMeet(seen[i], seen[j], seen))
          out.push_back(seen[i].path + " / " + seen[j].path);
    return out;
  }
  LevelManager* lm = nullptr;
};

TEST_F(ScreenOverlapTest, NoTwoBoxesMeetOnAnyScreenOrHudState) {
  auto check = [&](const std::string& state) {
    SCOPED_TRACE(state);
    EXPECT_EQ(Overlaps(), std::vector<std::string>{});
    if (std::getenv("DT_DUMP_BOXES"))
      for (const Box& b : Drawn())
        std::printf("%s: %s [%d] %.0f %.0f %.0f %.0f a%.2f\n", state.c_str(), b.path.c_str(),
                    b.canvas->sortingOrder, b.screen.x, b.screen.y, b.screen.width, b.screen.height,
                    b.alpha);
  };
  auto start = [&](int level, int coins) {
    world.UnloadScene();
    ResetState();
    GameCurrency::Of(world).SetCurrency(coins);
    GameManager::Of(world).CurrentLevel = level;
    Load(SceneId::Gameplay);
    ASSERT_TRUE(StepUntil([&] { return !Active("loadingScreen"); }, 3));
    StepSeconds(1);
    lm = LevelManager::Instance.get();
    ASSERT_NE(lm, nullptr);
  };
  // The briefing's Go, as the player taps it.
  auto go = [&](int level) {
    const std::string b = "briefing" + std::to_string(level) + "Go";
    if (Active(b.c_str())) {
      ASSERT_TRUE(Tap(b));
    }
    StepSeconds(0.5);
  };
  // Read to its end, the open dialog lets go of the game.
  auto read = [&] {
    for (myDialogSystem* d : world.FindObjectsOfType<myDialogSystem>())
      if (d->gameObject().activeInHierarchy()) d->Skip();
    StepSeconds(0.5);
  };
  // The player steps beside the vehicle and gets in with its key.
  auto board = [&](GameObject& vehicle, const char* key) {
    const Transform& v = vehicle.transform();
    lm->Player_Main->transform().SetPosition(v.position() + v.right() * 2.2f);
    StepSeconds(0.5);
    Press(key);
    StepSeconds(1.5);
  };

  for (SceneId scene :
       {SceneId::Loading, SceneId::MainMenu, SceneId::LevelSelect, SceneId::VehicleSelect}) {
    Load(scene);
    StepSeconds(1.5);
    check("scene " + std::string(SceneName(scene)));
  }

  start(2, 0);
  check("briefing");
  go(2);
  check("on foot");
  ASSERT_TRUE(StepUntil([&] { return Active("hints2Frame"); }, 40));
  check("hint");
  ASSERT_TRUE(Tap("pauseButton"));
  check("paused");
  ASSERT_TRUE(Tap("resumeButton"));
  GameObject* car = nullptr;
  for (const auto& c : lm->Levels[1].Level_Object->GetComponentInChildren<VehicleStand>()->vehicles)
    if (c && c->activeInHierarchy()) car = c.get();
  ASSERT_NE(car, nullptr);
  board(*car, "Enter");
  ASSERT_TRUE(GameManager::Of(world).car);
  check("driving");
  // The dashboard and the on-foot HUD take turns on screen; whichever shows, or both in a
  // hand-over's frame, they share no pixel.
  auto screenOf = [&](const char* name) {
    const GameObject* go = Any(name);
    const Graphic* g = go ? go->GetComponent<Graphic>() : nullptr;
    const Canvas* c = go ? go->GetComponentInParent<Canvas>() : nullptr;
    if (!g || !c) return Rect{};
    const Rect r = g->CanvasRect();
    const Vector2 a = c->CanvasToScreen(r.min()), b = c->CanvasToScreen(r.max());
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  };
  const Rect dash = screenOf("Dashboard");
  ASSERT_GT(dash.width, 0);
  for (const char* foot : {"btnAutoAim", "btnHeadShot", "weaponImage", "ammoText", "grenadeText"})
    EXPECT_FALSE(Meet(dash, screenOf(foot))) << foot;
  // Out of the car the on-foot HUD is back.
  Press("Exit");
  StepSeconds(1.5);
  ASSERT_FALSE(GameManager::Of(world).car);
  check("on foot after the car");
  board(*car, "Enter");
  ASSERT_TRUE(GameManager::Of(world).car);
  GameManager::Of(world).Objectives = 0;
  GameManager::Of(world).LevelCheck(world);
  StepSeconds(6);
  ASSERT_TRUE(Active("levelComplete"));
  check("level complete");
  world.time().timeScale = 1;

  // The shop detour: the door's button, the store, a purchase.
  start(2, 2500);
  go(2);
  Any("btnShop")->SetActive(true);  // as the shop door's trigger shows it
  check("shop door");
  ASSERT_TRUE(Tap("btnShop"));
  Step();
  check("store");
  ASSERT_TRUE(Tap("tab1"));
  ASSERT_TRUE(Tap("storeCanvas/StorePanel/AutoMag III/Button"));
  Step();
  ASSERT_TRUE(Active("purchaseSuccess"));
  check("purchase");
  GameCurrency::Of(world).SetCurrency(-GameCurrency::Of(world).Currency());
  ASSERT_TRUE(Tap("tab2"));
  ASSERT_TRUE(Tap("storeCanvas/StorePanel/StG 44/Button"));
  Step();
  ASSERT_TRUE(Active("notEnough"));
  check("not enough coins");

  // Level 1: the opening, its dialog, the briefing and the training.
  start(1, 0);
  check("opening");
  for (int i = 0; i < 60 && !Active("Tutorial"); ++i) {
    read();
    go(1);
    StepSeconds(1);
    check("level 1 at " + std::to_string(i));
  }
  ASSERT_TRUE(Active("Tutorial"));
  check("training");

  // Level 4's story dialog on foot; level 5's failure with its hint.
  start(4, 0);
  go(4);
  lm->Player_Main->transform().SetPosition(Any("GangstersTrigger")->transform().position());
  ASSERT_TRUE(StepUntil(
      [&] {
        for (myDialogSystem* d : world.FindObjectsOfType<myDialogSystem>())
          if (d->gameObject().activeInHierarchy()) return true;
        return false;
      },
      5));
  check("story dialog");
  start(5, 0);
  go(5);
  Preferences::Of(world).SetRevivePotion(1);
  GameManager::Of(world).GameStatus = "Loose";
  GameManager::Of(world).LevelCheck(world);
  StepSeconds(5.1);
  ASSERT_TRUE(Active("retrive"));
  check("revive offer");
  ASSERT_TRUE(Tap("noReviveButton"));
  ASSERT_TRUE(Active("levelFailed"));
  check("level failed");
  lm->FailedInformation();
  check("failure hint");
  world.time().timeScale = 1;

  // Level 7: riding.
  start(7, 0);
  go(7);
  board(*Any("Bike"), "BEnter");
  ASSERT_TRUE(GameManager::Of(world).bike);
  check("riding");
  // The rider's help line goes under the pause panel and with the level's end.
  auto helpShown = [&] {
    const std::vector<Box> all = Drawn();
    return std::any_of(all.begin(), all.end(),
                       [](const Box& b) { return b.go->name() == "bikeHelp"; });
  };
  EXPECT_TRUE(helpShown());
  ASSERT_TRUE(Tap("pauseButton"));
  Step();
  EXPECT_FALSE(helpShown()) << "paused";
  ASSERT_TRUE(Tap("resumeButton"));
  Step();
  EXPECT_TRUE(helpShown()) << "resumed";
  GameManager::Of(world).Objectives = 0;
  GameManager::Of(world).LevelCheck(world);
  Step();
  EXPECT_FALSE(helpShown()) << "won";
  StepSeconds(6);
  ASSERT_TRUE(Active("levelComplete"));
  EXPECT_FALSE(helpShown()) << "level complete";
  check("riding, level complete");
  world.time().timeScale = 1;
}

}  // namespace
}  // namespace dt::test
