/*
 * Registers the Recorder test component under its unqualified name.
 */
#include "TestComponents.h"

using dt::test::Recorder;
REGISTER_COMPONENT(Recorder);
