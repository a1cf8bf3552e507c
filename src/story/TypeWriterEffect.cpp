/*
 * Enabling the object looks up the text widget, empties it and starts typing; ShowText types again
 * without the lookup, so it relies on an earlier enable.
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
  if (dt::Text* t = text.get()) t->text.clear();
  dt::Log::Info("mystring: " + mystring);
  StartSequence("PlayText", PlayText());
}

void TypeWriterEffect::ShowText() {
  StartSequence("PlayText", PlayText());
}

// Not a coroutine itself: the typer is set up during the call, before StartSequence receives the
// sequence returned here.
dt::Sequence TypeWriterEffect::PlayText() {
  // From the start each time: shown again, the text is typed afresh, not appended.
  typer_.Begin(text.get(), mystring);
  return typer_.Type(kCharDelay, false, false);
}

REGISTER_COMPONENT(TypeWriterEffect);
