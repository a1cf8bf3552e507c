/*
 * Looks up its own Animator at start, replacing any assigned one, and clears the walk flag through
 * a delayed call by name.
 */
#include "ai/Gangster.h"

#include "platform/anim/Animator.h"

void Gangster::Describe(dt::Meta<Gangster>& m) {
  m.field("anim", &Gangster::anim);
  m.method("Fight", &Gangster::Fight);
}

void Gangster::Start() {
  anim = gameObject().GetComponent<dt::Animator>();
  Invoke("Fight", 2.5f);
}

void Gangster::Fight() {
  if (dt::Animator* a = anim.get()) a->SetBool("walk", false);
}

REGISTER_COMPONENT(Gangster);
