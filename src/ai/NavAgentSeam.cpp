/*
 * Finds the navigation agent by class name and changes it through reflection; each call looks it
 * up afresh.
 */
#include "ai/NavAgentSeam.h"

#include "platform/core/GameObject.h"

namespace navseam {

namespace {
constexpr const char* kAgentClass = "NavMeshAgent";

dt::Component* Agent(dt::GameObject& go) {
  return go.GetComponentByName(kAgentClass);
}
}  // namespace

bool SetAgentSpeed(dt::GameObject& go, float speed) {
  dt::Component* agent = Agent(go);
  if (!agent) return false;
  const dt::FieldInfo* f = agent->classInfo().FindField("speed");
  // The type is checked before the cast below, because writing a float through the address of
  // another type would corrupt the field.
  if (!f || f->type->kind != dt::FieldKind::Float) return false;
  *static_cast<float*>(f->address(static_cast<void*>(agent))) = speed;
  return true;
}

bool StopAgent(dt::GameObject& go) {
  static const dt::MethodId kStop = dt::MethodId::Of("Stop");
  dt::Component* agent = Agent(go);
  return agent && agent->CallMethod(kStop, {});
}

}  // namespace navseam
