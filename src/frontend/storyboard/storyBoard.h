#pragma once
// The main menu's story reader: types one story line by line when it is enabled, and goes
// on to level selection after the last line or on Skip.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/ui/Typewriter.h"

namespace dt {
class Text;
}

struct storieBoard {
  std::vector<std::string> instructions;

  static void Describe(dt::Meta<storieBoard>& m);
};

class storyBoard : public dt::Behaviour {
 public:
  static constexpr float kShowDelay = 0.5f;
  static constexpr float kCharDelay = 0.1f;

  std::vector<storieBoard> dialogStories;
  dt::Ref<dt::Text> DialogText;
  bool pausesGame = false;  // holds the game still while it shows

  int storyLineNo = 0;
  dt::Typewriter typer;  // the line being typed

  static void Describe(dt::Meta<storyBoard>& m);

  void OnEnable() override;
  void show();
  dt::Sequence DisplayText();
  void btnNext();
  void btnSkip();

  bool LineDone() const { return typer.done(); }
  // A line was found to type (a story without lines types nothing).
  bool HasLine() const { return typer.length() > 0; }

 private:
  // The lines of the one story told, or nullptr (reported once) when the scene gave none.
  const std::vector<std::string>* Lines();
  void LoadLine();

  bool reported_ = false;
};
