/*
 * Registers part2 with an empty description, as it has no fields.
 */
#include "story/part2.h"

void part2::Describe(dt::Meta<part2>&) {}

REGISTER_COMPONENT(part2);
