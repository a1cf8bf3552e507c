#pragma once
// Types one fixed text into the text widget on its object whenever the object is enabled.
#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/Typewriter.h"

namespace dt {
class Text;
}

class TypeWriterEffect : public dt::Behaviour {
 public:
  static constexpr float kCharDelay = 0.03f;

  std::string mystring;
  dt::Ref<dt::Text> text;

  static void Describe(dt::Meta<TypeWriterEffect>& m);

  void OnEnable() override;
  void ShowText();
  dt::Sequence PlayText();

 private:
  dt::Typewriter typer_;
};
