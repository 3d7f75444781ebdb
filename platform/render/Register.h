#pragma once
// Registers the rendering components by name for scene data: MeshFilter, MeshRenderer,
// SpriteRenderer, Camera, VirtualCamera, CameraBrain, ParticleSystem, RenderSettings.

namespace engine {
void RegisterRenderComponents();
}
