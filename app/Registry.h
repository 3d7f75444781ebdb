#pragma once
// Registers every component type of the engine modules and the game by name, so scene data can
// name them. Each module and subsystem adds its own Register...Components() call here.

namespace app {
void RegisterAllComponents();
}
