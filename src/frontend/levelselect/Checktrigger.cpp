/*
 * Turns trigger contacts into state on the touching icon: its Scale is told to grow or shrink and
 * does the easing itself, and its level number is passed to LevelSelect.
 */
#include "frontend/levelselect/Checktrigger.h"

#include "frontend/levelselect/LevelSelect.h"
#include "frontend/levelselect/Scale.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

void Checktrigger::OnTriggerEnter(dt::Collider& other) {
  dt::GameObject& go = other.gameObject();
  Scale* s = go.GetComponent<Scale>();
  if (!s) {
    // Only icons belong in the zone; anything else is a scene error, not a crash.
    if (!reported_) {
      reported_ = true;
      dt::Log::Error("Checktrigger on '" + gameObject().Path() + "': '" + go.Path() +
                     "' entered the selector without a Scale");
    }
    return;
  }
  // The tag decides only about growing; an untagged object with a Scale still reports its level.
  if (go.CompareTag("lev")) s->Enlarge(true);
  if (LevelSelect* l = ls.get()) l->CurrentLevel = s->Levelno;
}

void Checktrigger::OnTriggerExit(dt::Collider& other) {
  dt::GameObject& go = other.gameObject();
  if (!go.CompareTag("lev")) return;
  // CurrentLevel is left as it is, so the last icon to enter stays selected.
  if (Scale* s = go.GetComponent<Scale>()) s->Enlarge(false);
}

void Checktrigger::Describe(dt::Meta<Checktrigger>& m) {
  m.field("ls", &Checktrigger::ls);
}

REGISTER_COMPONENT(Checktrigger);
