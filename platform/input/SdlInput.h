#pragma once
// The SDL side of input: the window's event loop passes every SDL event here (events the input
// module has no use for are ignored), and tells the window size whenever it changes.
//
//   SDL_Event e;
//   while (SDL_PollEvent(&e)) engine::input::HandleSdlEvent(e);
//
// Typed text (SDL_TEXTINPUT) becomes Input::inputString of the next frame.
// SDL gives mouse positions top-down and finger positions normalized; both become screen pixels,
// origin bottom-left. SDL fingers get the lowest free touch id (the mouse holds 0). Mouse events
// SDL makes up from touches, and touches it makes up from the mouse, are skipped so one press never
// counts twice.

union SDL_Event;

namespace engine::input {

void HandleSdlEvent(const SDL_Event& event);
// Switches SDL's text input (composition, an on-screen keyboard) on or off for
// Input::StartTextInput / StopTextInput; without SDL video (a headless run) it does nothing.
void SetSdlTextInput(bool on);

}  // namespace engine::input
