/*
 * Plays a story line by line, with speaker name and portrait, and then hands the game back.
 * StoryToShow picks the story and schedules show, which may hold the game and starts typing the
 * first line. btnNext steps through the lines, and both its last step and Skip lead to EndStory.
 * That raises DialogEnded, restores the HUD and starts deActiveDialog, which after a short wait
 * releases the time scale and switches the object off.
 */
#include "story/myDialogSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/LevelLink.h"
#include "story/LastScene.h"
#include "story/ManageCutsene.h"
#include "vehicles/VehicleEnter.h"

bool myDialogSystem::isSkipDone = false;

void stories::Describe(dt::Meta<stories>& m) {
  m.field("instructions", &stories::instructions);
  m.field("speakers", &stories::speakers);
}

void DialogSpeaker::Describe(dt::Meta<DialogSpeaker>& m) {
  m.field("name", &DialogSpeaker::name);
  m.field("portrait", &DialogSpeaker::portrait);
}

void myDialogSystem::Describe(dt::Meta<myDialogSystem>& m) {
  m.field("dialogStories", &myDialogSystem::dialogStories);
  m.field("DialogText", &myDialogSystem::DialogText);
  m.field("cuttScene", &myDialogSystem::cuttScene);
  m.field("headerButtonsCanvas", &myDialogSystem::headerButtonsCanvas);
  m.field("minimapCanvas", &myDialogSystem::minimapCanvas);
  m.field("hides", &myDialogSystem::hides);
  m.field("fadeout", &myDialogSystem::fadeout);
  m.field("SpeakerName", &myDialogSystem::SpeakerName);
  m.field("Portrait", &myDialogSystem::Portrait);
  m.field("speakerPortraits", &myDialogSystem::speakerPortraits);
  m.field("openingStory", &myDialogSystem::openingStory);
  m.field("pausesGame", &myDialogSystem::pausesGame);
  m.method("StoryToShow", &myDialogSystem::StoryToShow);
  m.method("show", &myDialogSystem::show);
  m.method("btnNext", &myDialogSystem::btnNext);
  m.method("Skip", &myDialogSystem::Skip);
}

namespace {
void SetText(const dt::Ref<dt::Text>& t, std::string s) {
  if (dt::Text* text = t.get()) text->text = std::move(s);
}
void Opaque(const dt::Ref<dt::CanvasGroup>& g) {
  if (dt::CanvasGroup* group = g.get()) group->SetAlpha(1);
}
}  // namespace

void myDialogSystem::HideHud() {
  for (const auto& r : hides)
    if (dt::GameObject* go = r.get(); go && go->activeSelf()) {
      go->SetActive(false);
      // Only objects that were on are remembered, so ShowHud does not switch on one that was
      // already off.
      hidden_.push_back(r);
    }
}

void myDialogSystem::ShowHud() {
  for (const auto& r : hidden_)
    if (dt::GameObject* go = r.get()) go->SetActive(true);
  // EndStory and OnDisable both come here; with the list emptied, the second call does nothing.
  hidden_.clear();
}

void myDialogSystem::OnEnable() {
  HideHud();
  if (storyAsked_) return;
  // The portrait shows from the first frame: the opening story's first speaker, or none
  // until a story is asked for.
  if (openingStory >= 0) {
    ShowFirstSpeaker(openingStory);
    StartSequence("OpenUnasked", OpenUnasked());
  } else if (dt::Image* portrait = Portrait.get()) {
    portrait->gameObject().SetActive(false);
  }
}

void myDialogSystem::OnDisable() {
  // Forgets the request, so the next enable can fall back on the opening story again.
  storyAsked_ = false;
  ShowHud();
}

dt::Sequence myDialogSystem::OpenUnasked() {
  // Whoever opened the dialog may still ask for a story in the same frame.
  co_await NextFrame();
  if (!storyAsked_) StoryToShow(openingStory);
}

void myDialogSystem::StoryToShow(int storyNumber) {
  storyAsked_ = true;
  // The choice is kept in the shared game state, not in this object. CurrentStory reads it back
  // for every line, so changing storyNo while a dialog is up would switch its story midway.
  GameManager::Of(world()).storyNo = storyNumber;
  typer.Clear();
  storyLineNo = 0;
  SetText(DialogText, "");
  ShowFirstSpeaker(storyNumber);
  Invoke("show", kShowDelay);
}

void myDialogSystem::ShowFirstSpeaker(int storyNumber) {
  // A bad number leaves the speaker as it is; CurrentStory reports it once a line is loaded.
  if (storyNumber < 0 || storyNumber >= static_cast<int>(dialogStories.size())) return;
  storyLineNo = 0;
  ShowSpeaker(dialogStories[static_cast<std::size_t>(storyNumber)]);
}

// Gives null both for a number out of range and for a story without lines, and logs that only the
// first time.
const stories* myDialogSystem::CurrentStory() {
  const int n = GameManager::Of(world()).storyNo;
  if (n >= 0 && n < static_cast<int>(dialogStories.size()) &&
      !dialogStories[static_cast<std::size_t>(n)].instructions.empty())
    return &dialogStories[static_cast<std::size_t>(n)];
  if (!reportedStory_) {
    reportedStory_ = true;
    dt::Log::Error("myDialogSystem on '" + gameObject().Path() + "': story " + std::to_string(n) +
                   " has no lines (" + std::to_string(dialogStories.size()) + " stories)");
  }
  return nullptr;
}

void myDialogSystem::LoadLine() {
  const stories* story = CurrentStory();
  const bool has =
      story && storyLineNo >= 0 && storyLineNo < static_cast<int>(story->instructions.size());
  // Without a line the typer is begun on an empty text, so nothing of an earlier line is left to
  // type.
  typer.Begin(DialogText.get(),
              has ? story->instructions[static_cast<std::size_t>(storyLineNo)] : std::string());
  if (has) ShowSpeaker(*story);
}

void myDialogSystem::ShowSpeaker(const stories& story) {
  // A story may list fewer speakers than lines: with 3 lines and 2 speakers, the last line shows
  // neither name nor portrait.
  const std::string* who = storyLineNo < static_cast<int>(story.speakers.size())
                               ? &story.speakers[static_cast<std::size_t>(storyLineNo)]
                               : nullptr;
  SetText(SpeakerName, who ? *who : std::string());
  dt::Image* portrait = Portrait.get();
  if (!portrait) return;
  const dt::Sprite* picture = nullptr;
  // The search does not stop at a match, so of two entries with the same name the later one wins.
  if (who)
    for (const DialogSpeaker& s : speakerPortraits)
      if (s.name == *who) picture = s.portrait;
  portrait->sprite = picture;
  portrait->gameObject().SetActive(picture != nullptr);
}

void myDialogSystem::show() {
  // Stays at 0 until deActiveDialog sets it back, so the steps in between must run on real time.
  if (pausesGame) worldTime().timeScale = 0;
  SetText(DialogText, "");
  LoadLine();
  StartSequence("DisplayText", DisplayText());
}

dt::Sequence myDialogSystem::DisplayText() {
  // On real time: the dialog reads on while the game is held.
  return typer.Type(kCharDelay, true);
}

void myDialogSystem::btnNext() {
  // The first press finishes the line being typed (or not yet begun); the next goes on.
  if (IsInvoking("show")) {
    // The pending call must go, or it would start the line over when the delay ran out. The code
    // then runs on, so the same press can also finish the line.
    CancelInvoke("show");
    show();
  }
  if (!LineDone()) {
    // Stopped before Finish, so the sequence does not go on typing a line that is already
    // complete.
    StopSequence("DisplayText");
    typer.Finish();
    return;
  }
  const stories* story = CurrentStory();
  const int lines = story ? static_cast<int>(story->instructions.size()) : 0;
  // With 3 lines, indexes 0 and 1 move on and 2 ends the story. A story that cannot be found
  // counts as 0 lines and ends at once.
  if (storyLineNo < lines - 1) {
    storyLineNo += 1;
    SetText(DialogText, "");
    LoadLine();
    StartSequence("DisplayText", DisplayText());
    return;
  }
  dt::Log::Info("storylineDialogEnd: " + std::to_string(storyLineNo));
  EndStory();
}

void myDialogSystem::Skip() {
  StopSequence("DisplayText");
  EndStory();
}

void myDialogSystem::EndStory() {
  // Listeners run before any of the closing steps, so what they open or switch on is already there
  // when deActiveDialog looks.
  if (auto& ended = world().System<DialogEnded>(); ended.size() > 0) ended.Raise();
  isCutSceneDone = false;
  StartSequence("deActiveDialog", deActiveDialog());
  if (dt::GameObject* f = fadeout.get()) f->SetActive(true);
  if (LastScene* last = gameObject().GetComponentInParent<LastScene>())
    last->gameObject().SetActive(false);
  Opaque(headerButtonsCanvas);
  Opaque(minimapCanvas);
  ShowHud();
  // Applies only to a dialog placed under the opening cutscene; for others the search finds
  // nothing and the level is left alone.
  if (ManageCutsene* cut = gameObject().GetComponentInParent<ManageCutsene>())
    cut->DisableCutScene();
}

dt::Sequence myDialogSystem::deActiveDialog() {
  // Counted in real time, because a wait on game time would not end while the time scale is 0.
  co_await WaitRealtime(kCloseDelay);
  if (!isCutSceneDone) {
    if (dt::GameObject* c = cuttScene.get()) c->SetActive(false);
    Opaque(headerButtonsCanvas);
    Opaque(minimapCanvas);
    isCutSceneDone = true;
  }
  // isSkipDone is static and so shared by all dialogs: while it is set, later closings leave
  // storyNo alone.
  if (dt::SettingsStore::Instance().GetInt(VehicleEnter::kFriendKey, 0) ==
          VehicleEnter::kFriendDone &&
      !isSkipDone) {
    GameManager::Of(world()).storyNo = 2;
    isSkipDone = true;
  }
  // The briefing shown as the dialog ended keeps the game held until its Go.
  LevelLink* level = GameManager::Of(world()).Level();
  // With no level at all there is no briefing to wait for, so time runs again.
  if (!level || !level->BriefingShown()) worldTime().timeScale = 1;
  // Comes last, since it leads to OnDisable, which resets the dialog for its next opening.
  gameObject().SetActive(false);
}

REGISTER_COMPONENT(myDialogSystem);
