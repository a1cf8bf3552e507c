#pragma once
// Where a driver or rider stands after leaving a vehicle: beside its left door (its right
// when the left is blocked), on the ground there, facing the way the vehicle faces.
#include "platform/core/Math.h"

namespace dt {
class Transform;
}

namespace vehicles {

// `side`: from the vehicle's centre line to where the feet go, in metres.
void StepOut(const dt::Transform& vehicle, dt::Transform& rider, float side);
// Seats `rider` at the vehicle's origin, turned as the vehicle is, and makes it ride along.
void SitIn(dt::Transform& vehicle, dt::Transform& rider);

}  // namespace vehicles
