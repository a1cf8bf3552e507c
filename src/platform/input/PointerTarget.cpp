#include "platform/input/PointerTarget.h"

namespace dt {

namespace {
// Constant-initialised, so a registration from any static initialiser finds it ready.
PointerTarget::Factory registered = nullptr;
}  // namespace

std::unique_ptr<PointerTarget> PointerTarget::Create(World& world) {
  return registered ? registered(world) : nullptr;
}

bool PointerTarget::Register(Factory factory) {
  registered = factory;
  return true;
}

}  // namespace dt
