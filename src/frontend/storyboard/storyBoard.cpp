/*
 * Types the first story of dialogStories into DialogText, one line at a time. OnEnable resets the
 * position and schedules show, which loads the current line into typer and starts the DisplayText
 * sequence. From then on btnNext drives it, either completing the line in progress or loading the
 * next. storyLineNo and typer are the shared state, and LoadLine must run before DisplayText,
 * which types whatever typer holds.
 */
#include "frontend/storyboard/storyBoard.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/SceneId.h"

void storieBoard::Describe(dt::Meta<storieBoard>& m) {
  m.field("instructions", &storieBoard::instructions);
}

void storyBoard::Describe(dt::Meta<storyBoard>& m) {
  m.field("dialogStories", &storyBoard::dialogStories);
  m.field("DialogText", &storyBoard::DialogText);
  m.field("pausesGame", &storyBoard::pausesGame);
  m.method("show", &storyBoard::show);
  m.method("btnNext", &storyBoard::btnNext);
  m.method("btnSkip", &storyBoard::btnSkip);
}

void storyBoard::OnEnable() {
  dt::Log::Info("story no" + std::to_string(GameManager::Of(world()).storyNo));
  typer.Clear();
  storyLineNo = 0;
  if (dt::Text* t = DialogText.get()) t->text.clear();
  // Typing starts kShowDelay later, so btnNext has to cope with a press before any line is loaded.
  Invoke("show", kShowDelay);
}

const std::vector<std::string>* storyBoard::Lines() {
  if (!dialogStories.empty() && !dialogStories.front().instructions.empty())
    return &dialogStories.front().instructions;
  if (!reported_)
    dt::Log::Error("storyBoard on '" + gameObject().Path() + "': the story has no lines");
  reported_ = true;
  return nullptr;
}

void storyBoard::LoadLine() {
  const std::vector<std::string>* lines = Lines();
  // With no story or an index out of range, typer begins on an empty string, so it never keeps a
  // line from an earlier run.
  const bool has = lines && storyLineNo >= 0 && storyLineNo < static_cast<int>(lines->size());
  typer.Begin(DialogText.get(),
              has ? (*lines)[static_cast<std::size_t>(storyLineNo)] : std::string());
}

void storyBoard::show() {
  dt::Log::Info("s" + std::to_string(GameManager::Of(world()).storyNo) + "l" +
                std::to_string(storyLineNo));
  if (pausesGame) worldTime().timeScale = 0;
  if (dt::Text* t = DialogText.get()) t->text.clear();
  LoadLine();
  StartSequence("DisplayText", DisplayText());
}

dt::Sequence storyBoard::DisplayText() {
  return typer.Type(kCharDelay, true);
}

void storyBoard::btnNext() {
  // The first press finishes the line being typed (or not yet begun); the next goes on.
  if (IsInvoking("show")) {
    // Without the cancel, the pending call would run show again later and restart the line from
    // its beginning.
    CancelInvoke("show");
    show();
  }
  if (!LineDone()) {
    // The sequence is stopped before Finish, so it cannot go on typing into a line that is already
    // complete.
    StopSequence("DisplayText");
    typer.Finish();
    return;
  }
  const std::vector<std::string>* lines = Lines();
  const int count = lines ? static_cast<int>(lines->size()) : 0;
  // With 3 lines the last index is 2, and 2 >= 2 leaves for level selection. Without lines count
  // is 0, and 0 >= -1 leaves too.
  if (storyLineNo >= count - 1) {
    dt::SceneManager::LoadScene(BuildIndex(SceneId::LevelSelect));
    return;
  }
  storyLineNo += 1;
  if (dt::Text* t = DialogText.get()) t->text.clear();
  LoadLine();
  StartSequence("DisplayText", DisplayText());
}

void storyBoard::btnSkip() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::LevelSelect));
}

REGISTER_COMPONENT(storyBoard);
