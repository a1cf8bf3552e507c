#pragma once
// The story dialog of the gameplay scene: types the lines of one story on real time; Next
// finishes the line being typed, then moves on; ends with the last Next or Skip, tells
// every listener that a dialog ended, gives the HUD back and closes itself a second later.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/WorldEvent.h"
#include "platform/ui/Typewriter.h"

namespace dt {
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace dt

// One story: its lines in order, and who says each (a name per line; fewer names leave
// the rest unnamed).
struct stories {
  std::vector<std::string> instructions;
  std::vector<std::string> speakers;

  static void Describe(dt::Meta<stories>& m);
};

// The picture shown beside a speaker's lines.
struct DialogSpeaker {
  std::string name;
  const dt::Sprite* portrait = nullptr;

  static void Describe(dt::Meta<DialogSpeaker>& m);
};

// Raised each time any dialog's story of the world ends.
using DialogEnded = dt::WorldEvent<struct DialogEndedTag>;

class myDialogSystem : public dt::Behaviour {
 public:
  static constexpr float kShowDelay = 0.5f;
  static constexpr float kCharDelay = 0.1f;
  static constexpr float kCloseDelay = 1.0f;

  // Set by the first dialog that closes after the friend point; once per run.
  static bool isSkipDone;

  std::vector<stories> dialogStories;
  dt::Ref<dt::Text> DialogText;
  dt::Ref<dt::GameObject> cuttScene;
  dt::Ref<dt::CanvasGroup> headerButtonsCanvas, minimapCanvas;
  dt::Ref<dt::GameObject> fadeout;
  // Who speaks: the name and the portrait of the line shown; both optional.
  dt::Ref<dt::Text> SpeakerName;
  dt::Ref<dt::Image> Portrait;
  std::vector<DialogSpeaker> speakerPortraits;
  // The story shown when the dialog is opened without a story asked for (the friend point
  // opens it so); -1 shows nothing.
  int openingStory = -1;
  // The dialog holds the game still while it is open (the friend point's and the zones').
  bool pausesGame = false;
  // HUD pieces the open dialog hides (its box lies where they are); each shown again at the
  // story's end if the dialog hid it.
  std::vector<dt::Ref<dt::GameObject>> hides;

  int storyLineNo = 0;
  dt::Typewriter typer;  // the line being typed
  bool isCutSceneDone = false;

  static void Describe(dt::Meta<myDialogSystem>& m);

  void OnEnable() override;
  void OnDisable() override;

  void StoryToShow(int storyNumber);
  void show();
  void btnNext();
  void Skip();
  dt::Sequence DisplayText();
  dt::Sequence deActiveDialog();

  // The line is typed out in full (the reader may move on).
  bool LineDone() const { return typer.done(); }
  // A line was found to type (a story without lines types nothing).
  bool HasLine() const { return typer.length() > 0; }

 private:
  void HideHud();
  void ShowHud();
  std::vector<dt::Ref<dt::GameObject>> hidden_;  // what this opening hid
  // The current story, or nullptr (reported once) when the game state's story number has
  // no entry.
  const stories* CurrentStory();
  void LoadLine();
  void ShowSpeaker(const stories& story);
  // The name and portrait of the first line of story `storyNumber`, if it has one.
  void ShowFirstSpeaker(int storyNumber);
  void EndStory();
  dt::Sequence OpenUnasked();

  bool storyAsked_ = false;
  bool reportedStory_ = false;
};
