#pragma once
// The shared shader property identifiers live with the rope, the lowest folder that sets them;
// this path keeps working for the game core's callers.

#include "rope/ShaderProprieties.h"
