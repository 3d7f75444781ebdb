#pragma once
// Connects the UI to the input module when the build has one: pointer touches of each frame go to
// the event system, typed text and editing keys to the selected input field, and scripted `click`s
// press the centre of the named object's screen rect. Without an input module the UI is driven
// through EventSystem calls alone.

namespace engine {
class Runtime;
}

namespace engine::ui {
void InstallInputBridge(Runtime& rt);
// Asks the input module for text entry (an input field gained or lost focus).
void SetTextInput(bool on);
}  // namespace engine::ui
