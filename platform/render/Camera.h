#pragma once
// A perspective camera. Screen points are pixels of the target with the origin at the bottom-left
// (x right, y up) and z the distance in front of the camera along its forward axis.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
ENGINE_ENUM_NAMES(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Per layer: objects on that layer farther than this are not drawn; 0 uses the far plane.
  std::array<float, 32> layerCullDistances{};
  int cullingMask = -1;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  // Cameras draw in increasing depth; the later ones draw over the earlier.
  float depth = 0.0f;
  // Normalised viewport (x, y, width, height in 0..1 of the target).
  Rect rect{0, 0, 1, 1};

  // The enabled camera tagged "MainCamera" (else the first enabled camera), or null.
  static Camera* Main();
  static std::vector<Camera*> AllCameras();

  // The viewport in pixels of the current screen.
  Rect PixelRect() const;
  float Aspect() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // `screen.z` is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;

  // World to camera space (left-handed, +z forward, no scale).
  Matrix4x4 WorldToCameraMatrix() const;
  // Camera space to OpenGL clip space (the z flip into the right-handed view happens here).
  Matrix4x4 ProjectionMatrix() const;
  Matrix4x4 ViewProjection() const { return ProjectionMatrix() * WorldToCameraMatrix(); }
  // The distance beyond which an object on `layer` is not drawn.
  float CullDistance(int layer) const;
  // False when the bounds lie outside the view (frustum, culling mask, layer distance).
  bool SeesBounds(const Bounds& worldBounds, int layer) const;

  static void Describe(Fields<Camera>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
