#pragma once
// What the civilians need of the navigation agent on their object: a new speed and a stop.
// Reached through the agent's reflection table (its "speed" field and "Stop" method), so
// this folder does not depend on the navigation headers; an object without an agent, or an
// agent without them, is skipped.
namespace dt {
class GameObject;
}

namespace navseam {
// True when an agent took the speed.
bool SetAgentSpeed(dt::GameObject& go, float speed);
// True when an agent was stopped.
bool StopAgent(dt::GameObject& go);
}  // namespace navseam
