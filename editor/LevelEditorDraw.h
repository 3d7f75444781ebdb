#pragma once
// Turns the finger's path on a horizontal plane into the track spline of a custom level. A press
// near the start circle starts a line; while held, points are sampled every pointSampleDistance and
// the newest follows the finger; bends make the line climb; a turn sharper than maxAngle clears it
// ("Invalid Draw"); reaching the end circle finishes the drawing, which is reversed into
// finalSpline (the custom level's track) a few frames later and handed to the game manager.
//
// The plane the rays hit is the set of points at y = currentHeight, so the points drawn sit under
// the finger also when the line rises or the start circle is off 0.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/core/Routine.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplineComputer.h"

namespace game {

class LevelEditorDraw : public engine::Behaviour {
 public:
  engine::Ref<engine::SplineComputer> drawSpline;
  engine::Ref<engine::SplineComputer> finalSpline;
  float pointSampleDistance = 1.0f;
  engine::Plane touchPlane;
  engine::Ref<engine::Camera> renderingCamera;
  engine::Ref<engine::Transform> startPoint;
  engine::Ref<engine::Transform> endPoint;
  engine::Vector3 lastAddedPoint{std::numeric_limits<float>::infinity()};
  float currentHeight = 0.0f;
  bool isDrawing = false;
  engine::Vector3 lastDirection{0.0f};
  float maxAngle = 60.0f;
  int pointIndex = 0;
  engine::Ref<engine::GameObject> transCamera;

  static void Describe(engine::Fields<LevelEditorDraw>& f);

  void AddPointToSpline(engine::Vector3 point, bool setHeight);
  void ClearSpline();
  static bool IsAngleAcceptable(engine::Vector3 lastDirection, engine::Vector3 newDirection, float maxAngle);
  void EndDrawing();
  void DistributeEvenly();

  // One frame of drawing from the main pointer: its screen position and whether its button went
  // down, went up or is held this frame. Update feeds it from the input; tests call it directly.
  void HandlePointer(engine::Vector3 screen, bool pressed, bool released, bool held);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  // Where the ray through `screen` meets touchPlane; false when parallel to it or behind the camera.
  bool Intersect(engine::Vector3 screen, engine::Vector3& hit) const;
  void DrawHeld(engine::Vector3 screen);
  float Rise() const;
  engine::Routine FinalizeDraw();
};

// Horizontal distance (x and z; y ignored).
float FlatDistance(engine::Vector3 a, engine::Vector3 b);
// Whether a point of the drawing plane counts as on a start or end circle centred at `centre`.
bool IsOnCircle(engine::Vector3 point, engine::Vector3 centre);

}  // namespace game
