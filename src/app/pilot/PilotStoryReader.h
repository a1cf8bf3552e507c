#pragma once
// The level pilot's eyes for the story: watches a cutscene through, reads each dialog line
// to its end and presses Next (Skip when a dialog shows nothing), and does each tutorial
// step while its panel is up. It reads what a player sees (active panels, typed text) and
// writes only input: clicks on the dialog's buttons and the joystick.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class GameTutorial;
class ManageCutsene;
class myDialogSystem;

namespace dt {

class PilotStick;
class World;

class PilotStoryReader {
 public:
  explicit PilotStoryReader(World& world) : world_(world) {}

  // A freshly started level: the story objects are looked up again.
  void Reset();
  // One frame. True while the story has the player's attention (a cutscene runs, a dialog
  // is open or a tutorial step is being done): the pilot then leaves the stick to it.
  bool Read(PilotStick& stick);

 private:
  struct Dialog {
    Ref<myDialogSystem> dialog;
    std::string next, skip;  // paths of its buttons
  };
  void Find();
  bool ReadDialog(Dialog& d);
  bool DoTutorialStep(GameTutorial& t, PilotStick& stick);

  World& world_;
  bool found_ = false;
  std::vector<Dialog> dialogs_;
  std::vector<Ref<ManageCutsene>> cutscenes_;
  std::vector<Ref<GameTutorial>> tutorials_;
  long frame_ = 0;
  long lineDoneAt_ = -1, openSince_ = -1;
  int step_ = 0;        // the tutorial step being done, 0 for none
  long stepFrame_ = 0;  // frames into it
};

}  // namespace dt
