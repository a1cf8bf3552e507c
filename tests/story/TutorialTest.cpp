// The tutorial's steps in order, counted as one objective, driven by the player's controls;
// and the hint panel's rotation.
#include <gtest/gtest.h>

#include "story/GameTutorial.h"
#include "story/HelpingInstructions.h"
#include "story/StoryFixture.h"
#include "story/TutorialControls.h"

namespace dt::test {
namespace {

class TutorialTest : public StoryFixture {
 protected:
  // A tutorial of `steps` steps in a level that counts it and `others` more objectives.
  GameTutorial& Tutorial(int steps, int others = 1) {
    Controller(others + 1);
    Step();
    GameObject& level = LevelRoot();
    for (int i = 0; i < others; ++i)
      Spawn("Other", {}, &level.transform()).AddComponent<Objective>();
    GameObject& go = Spawn("Tutorial", {}, &level.transform());
    go.AddComponent<Objective>().kind = "tutorial";
    GameTutorial& t = go.AddComponent<GameTutorial>();
    panel = &Spawn("MsgPanel", {}, &go.transform());
    panel->SetActive(false);
    t.MsgPanel = panel;
    for (int i = 0; i < steps; ++i) {
      GameObject& s = Spawn("Step" + std::to_string(i + 1), {}, &go.transform());
      s.SetActive(false);
      t.Instruction.push_back(&s);
      stepPanels.push_back(&s);
    }
    level.SetActive(true);
    EXPECT_EQ(GameManager::Of(world).Objectives, others + 1);
    return t;
  }
  GameObject* panel = nullptr;
  std::vector<GameObject*> stepPanels;
};

TEST_F(TutorialTest, StepsGoInOrderAndTheLastCountsOneObjective) {
  GameTutorial& t = Tutorial(2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(stepPanels[0]->activeSelf());
  t.ShowInstruction(2);  // the wrong step is ignored
  EXPECT_TRUE(stepPanels[0]->activeSelf());
  // A step taken while a dialog holds the game leaves the game held.
  world.time().timeScale = 0;
  t.ShowInstruction(1);
  EXPECT_EQ(world.time().timeScale, 0) << "the tutorial does not start the world under a dialog";
  world.time().timeScale = 1;
  t.ShowInstruction(1);
  t.ShowInstruction(2);  // no panel up: ignored
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(stepPanels[0]->activeSelf());
  StepSeconds(2.9);
  EXPECT_FALSE(stepPanels[1]->activeSelf());
  StepSeconds(0.2);
  EXPECT_TRUE(stepPanels[1]->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  t.ShowInstruction(2);
  StepSeconds(3.1);
  EXPECT_EQ(GameManager::Of(world).Objectives, 1) << "the whole tutorial is one objective";
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(GameManager::Of(world).GameStatus);
}

TEST_F(TutorialTest, ASingleStepTutorialCompletesItsObjectiveThreeSecondsAfterTheAction) {
  GameTutorial& t = Tutorial(1, 0);
  t.ShowInstruction(1);
  StepSeconds(2.9);
  EXPECT_EQ(GameManager::Of(world).Objectives, 1);
  StepSeconds(0.2);
  EXPECT_EQ(GameManager::Of(world).Objectives, 0);
  EXPECT_EQ(GameManager::Of(world).GameStatus.value_or(""), "Win");
}

TEST_F(TutorialTest, ThePlayersControlsTellTheTutorialEachActionAsItStarts) {
  GameTutorial& t = Tutorial(5);
  TutorialControls& controls = Spawn("Player").AddComponent<TutorialControls>();
  controls.tutorial = &t.gameObject();
  // Each action in step order, each held for a few frames; reload first is too early.
  Press("Reload");
  Step(2);
  EXPECT_EQ(t.x, 1);
  SetAxis("Vertical", 1);
  Step(10);
  SetAxis("Vertical", 0);
  EXPECT_EQ(t.x, 2);
  StepSeconds(3.1);
  SetAxis("Mouse X", 2);
  Step(3);
  SetAxis("Mouse X", 0);
  EXPECT_EQ(t.x, 3);
  StepSeconds(3.1);
  Press("Aim", 5);
  Step(6);
  EXPECT_EQ(t.x, 4);
  StepSeconds(3.1);
  Press("Fire1", 5);
  Step(6);
  EXPECT_EQ(t.x, 5);
  StepSeconds(3.1);
  Press("Reload");
  Step(2);
  EXPECT_EQ(t.x, 6);
  StepSeconds(3.1);
  EXPECT_EQ(GameManager::Of(world).Objectives, 1);
}

TEST_F(TutorialTest, HintsRotateEveryTenSecondsTheLastOneTooThenThePanelHides) {
  GameObject& go = Spawn("Hints");
  go.SetActive(false);
  GameObject& frame = Spawn("Frame", {}, &go.transform());
  frame.SetActive(false);
  HelpingInstructions& h = go.AddComponent<HelpingInstructions>();
  h.instructions = {"first", "second", "third"};
  h.instructionText = &TextWidget("HintText", &frame.transform());
  go.SetActive(true);
  StepSeconds(2.05);
  EXPECT_TRUE(frame.activeSelf());
  EXPECT_EQ(h.instructionText->text, "first");
  StepSeconds(10);
  EXPECT_EQ(h.instructionText->text, "second");
  EXPECT_TRUE(go.activeSelf());
  StepSeconds(10);  // 22 s: the third has its ten seconds on screen as well
  EXPECT_EQ(h.instructionText->text, "third");
  EXPECT_TRUE(go.activeSelf());
  EXPECT_TRUE(frame.activeSelf());
  StepSeconds(10);  // 32 s: nothing left, the panel goes
  EXPECT_FALSE(go.activeSelf());
  go.SetActive(true);
  StepSeconds(2.05);
  EXPECT_FALSE(go.activeSelf()) << "a re-enabled panel hides itself at its first call";
  EXPECT_EQ(h.instructionText->text, "third");
}

}  // namespace
}  // namespace dt::test
