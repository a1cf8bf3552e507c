/*
 * Passes the list of members to the captain in Awake, before any Start runs; without a captain
 * nothing happens.
 */
#include "ai/SquadMemberSetter.h"

#include "platform/kits/SquadAgent.h"
#include "platform/kits/SquadCaptain.h"

void SquadMemberSetter::Describe(dt::Meta<SquadMemberSetter>& m) {
  m.field("captain", &SquadMemberSetter::captain);
  m.field("squadMembers", &SquadMemberSetter::squadMembers);
}

void SquadMemberSetter::Awake() {
  if (dt::SquadCaptain* c = captain.get()) c->SetSquad(squadMembers);
}

REGISTER_COMPONENT(SquadMemberSetter);
