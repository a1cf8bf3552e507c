/*
 * Registers the component; its only field is described in the header.
 */
#include "ai/RifleScript.h"

REGISTER_COMPONENT(RifleScript);
