/*
 * Walks a character controller straight ahead and turns it by 90 degrees when the line between two
 * child objects strikes something. Start fetches the controller and both children and picks the
 * first heading; Update moves first and then tests the line, so without the children he still
 * walks but never turns.
 */
#include "ai/PapulationScript.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

void PapulationScript::Describe(dt::Meta<PapulationScript>& m) {
  m.field("start", &PapulationScript::start);
  m.field("end", &PapulationScript::end);
  m.field("moveSpeed", &PapulationScript::moveSpeed);
}

void PapulationScript::Start() {
  controller = gameObject().GetComponent<dt::CharacterController>();
  start = transform().Find("start");
  end = transform().Find("end");
  myTransform = &transform();
  static constexpr float kOffsets[] = {90, -90, 180, 0};
  Turn(kOffsets[dt::Random::Range(0, 4)]);
}

void PapulationScript::Turn(float degrees) {
  dt::Transform& t = *myTransform;
  // Pitch and roll are reset to 0, which keeps the walk level.
  t.SetEulerAngles({0, t.eulerAngles().y + degrees, 0});
}

void PapulationScript::Update() {
  dt::Transform* t = myTransform.get();
  if (!t) return;
  if (dt::CharacterController* cc = controller.get())
    cc->Move(t->forward() * moveSpeed * worldTime().deltaTime);
  dt::Transform* from = start.get();
  dt::Transform* to = end.get();
  if (!from || !to) {
    if (!reportedFeelers_) {
      reportedFeelers_ = true;
      dt::Log::Error("PapulationScript on '" + gameObject().Path() +
                     "': needs children named start and end for its feeler line");
    }
    return;
  }
  dt::RaycastHit hit;
  // Tested every frame: if the line is still blocked after one turn, the next frame adds another
  // 90, so a corner is left after two.
  if (dt::Physics::Linecast(from->position(), to->position(), &hit) && hit.transform) Turn(90);
}

REGISTER_COMPONENT(PapulationScript);
