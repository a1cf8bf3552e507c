#pragma once
// A small gameplay world for the story components: a level controller with one level
// record, and builders for dialogs and text widgets.
#include <string>
#include <vector>

#include "level/LevelManager.h"
#include "platform/ui/Text.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "story/myDialogSystem.h"
#include "support/GameFixture.h"

namespace dt::test {

class StoryFixture : public GameFixture {
 protected:
  StoryFixture() { myDialogSystem::isSkipDone = false; }
  ~StoryFixture() override { myDialogSystem::isSkipDone = false; }

  // A level controller whose level 1 has a briefing panel and whose hint panel is given.
  LevelManager& Controller(int objectives = 3) {
    GameObject& gc = Spawn("GameController");
    gc.SetTag("GameController");
    briefing = &Spawn("Briefing");
    briefing->SetActive(false);
    hints = &Spawn("Hints");
    hints->SetActive(false);
    LevelManager& lm = gc.AddComponent<LevelManager>();
    Level_Data record;
    record.Objective = objectives;
    record.WholeInstruction = briefing;
    record.OpeningCutscene = true;  // as the shipped level 1: the cutscene shows the briefing
    lm.Levels = {record};
    lm.HelpingIns = hints;
    return lm;
  }

  // A level's root, inactive: what the test puts under it is the level's, and its rules
  // count the objectives once the test activates it, as the level controller does.
  GameObject& LevelRoot() {
    GameObject& level = Spawn("Level");
    level.SetActive(false);
    level.AddComponent<LevelRules>();
    return level;
  }

  Text& TextWidget(const std::string& name, Transform* parent = nullptr) {
    return Spawn(name, {}, parent).AddComponent<Text>();
  }

  // A dialog object (inactive until shown) holding `lines` as story `story` (earlier
  // stories get one placeholder line each).
  myDialogSystem& Dialog(const std::string& name, std::vector<std::string> lines, int story = 0,
                         Transform* parent = nullptr) {
    GameObject& go = Spawn(name, {}, parent);
    myDialogSystem& d = go.AddComponent<myDialogSystem>();
    d.DialogText = &TextWidget(name + "Text", &go.transform());
    d.dialogStories.resize(static_cast<std::size_t>(story) + 1);
    for (auto& s : d.dialogStories) s.instructions = {"..."};
    d.dialogStories.back().instructions = std::move(lines);
    go.SetActive(false);
    return d;
  }

  GameObject* briefing = nullptr;
  GameObject* hints = nullptr;
};

}  // namespace dt::test
