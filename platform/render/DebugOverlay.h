#pragma once
// The optional debug view: frame time and the last frame's draw calls, drawn over everything.
// The window toggles it with F1.

#include "platform/render/RenderWorld.h"

namespace engine {
namespace DebugOverlay {
void Toggle();
bool enabled();
void SetEnabled(bool on);
// Measures the frame and, when enabled, queues the text for this frame's screen batches.
void Submit(const RenderStats& last);
}  // namespace DebugOverlay
}  // namespace engine
