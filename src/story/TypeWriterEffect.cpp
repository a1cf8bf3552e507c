/*
 * Appends mystring to the Text on its own object one character at a time, in a sequence started by
 * OnEnable or ShowText.
 */
#include "story/TypeWriterEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void TypeWriterEffect::Describe(dt::Meta<TypeWriterEffect>& m) {
  m.field("mystring", &TypeWriterEffect::mystring);
  m.method("ShowText", &TypeWriterEffect::ShowText);
}

void TypeWriterEffect::OnEnable() {
  text = gameObject().GetComponent<dt::Text>();
  // PlayText only appends, so what an earlier showing left must go first.
  if (dt::Text* t = text.get()) t->text.clear();
  dt::Log::Info("mystring: " + mystring);
  StartSequence("PlayText", PlayText());
}

void TypeWriterEffect::ShowText() {
  StartSequence("PlayText", PlayText());
}

dt::Sequence TypeWriterEffect::PlayText() {
  for (std::size_t i = 0; i < mystring.size(); ++i) {
    if (dt::Text* t = text.get()) t->text.push_back(mystring[i]);
    // At 0.03 seconds a character, a text of 100 takes about three seconds.
    co_await Wait(kCharDelay);
  }
}

REGISTER_COMPONENT(TypeWriterEffect);
