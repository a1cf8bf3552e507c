#pragma once
// What a driven vehicle does to what it strikes: a civilian is run over and a lamp post
// knocked down, and neither stops it dead; it drives on at the speed it struck with, less
// what it gave the other. Anything else stops it as a solid does.
namespace dt {
class GameObject;
struct Collision;
}  // namespace dt

namespace vehicles {

// Returns true when the vehicle drove through what it struck.
bool Strike(dt::GameObject& vehicle, const dt::Collision& c);

}  // namespace vehicles
