#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/Typewriter.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// A text widget whose own component runs the typing, stepped at 60 frames a second.
class TypewriterTest : public SceneFixture {
 protected:
  TypewriterTest() : text(Spawn("Line").AddComponent<Text>()) { text.text = "old"; }
  Text& text;
  Typewriter typer;
};

TEST_F(TypewriterTest, TypesOnRealTimeWhileTheGameIsHeldAndFinishesAtOnce) {
  typer.Begin(&text, "Hello");
  EXPECT_EQ(text.text, "");
  world.time().timeScale = 0;  // a dialog holds the game; it reads on real time
  text.StartSequence("type", typer.Type(0.1f, true));
  StepSeconds(0.25);
  EXPECT_EQ(text.text, "He");
  EXPECT_FALSE(typer.done());
  typer.Finish();
  EXPECT_EQ(text.text, "Hello");
  EXPECT_TRUE(typer.done());
  // The running reveal, waking after the finish, types nothing more.
  StepSeconds(0.3);
  EXPECT_EQ(text.text, "Hello");
}

TEST_F(TypewriterTest, GameTimeTypesTheFirstAtOnceAndStandsStillWhilePaused) {
  typer.Begin(&text, "abc");
  text.StartSequence("type", typer.Type(0.1f, false, false));
  EXPECT_EQ(text.text, "a");
  world.time().timeScale = 0;
  StepSeconds(0.5);
  EXPECT_EQ(text.text, "a");
  world.time().timeScale = 1;
  StepSeconds(0.25);
  EXPECT_EQ(text.text, "abc");
  EXPECT_TRUE(typer.done());
}

TEST_F(TypewriterTest, AnEmptyLineIsDoneAndANewLineStartsAfresh) {
  typer.Begin(&text, "");
  EXPECT_TRUE(typer.done());
  EXPECT_EQ(typer.length(), 0u);
  typer.Begin(&text, "xy");
  text.StartSequence("type", typer.Type(0.1f, true));
  StepSeconds(0.15);
  typer.Begin(&text, "pq");  // the reader moved on mid-line
  StepSeconds(0.25);
  EXPECT_EQ(text.text, "pq");
}

}  // namespace
}  // namespace dt::test
