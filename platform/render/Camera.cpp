/*
 * Keeps enabled cameras in the render world's list and does their view math: points between world,
 * viewport and screen pixels, and the test of whether a box can be seen. World points go through
 * WorldToCameraMatrix, then ProjectionMatrix, which flips z for OpenGL. Pixel conversions rest on
 * PixelRect, so they follow the current screen size. Nothing is cached here, so a changed field or
 * transform counts from the next call.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Draw2D.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void Camera::Describe(Fields<Camera>& f) {
  f.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("layerCullDistances", &Camera::layerCullDistances)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth);
}

namespace {

// Our space is left-handed with +z forward; OpenGL's view looks down -z.
const Matrix4x4 kFlipZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));

}  // namespace

Camera* Camera::Main() {
  auto* w = RenderWorld::Find();
  if (!w) return nullptr;
  for (Camera* c : w->cameras)
    if (c->CompareTag("MainCamera")) return c;
  return w->cameras.empty() ? nullptr : w->cameras.front();
}

std::vector<Camera*> Camera::AllCameras() {
  auto* w = RenderWorld::Find();
  return w ? w->cameras : std::vector<Camera*>{};
}

Rect Camera::PixelRect() const {
  Vector2Int s = Draw2D::ScreenSize();
  float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::Aspect() const {
  Rect r = PixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  Matrix4x4 m = glm::translate(Matrix4x4(1.0f), GetTransform()->Position()) *
                glm::mat4_cast(GetTransform()->Rotation());
  return glm::inverse(m);
}

Matrix4x4 Camera::ProjectionMatrix() const {
  float nearP = std::max(nearClipPlane, 1e-4f);
  // The far plane is kept beyond the near one because the projection divides by their difference;
  // near 0 and far 0 become 0.0001 and 0.0011.
  float farP = std::max(farClipPlane, nearP + 1e-3f);
  return glm::perspective(fieldOfView * Mathf::Deg2Rad, Aspect(), nearP, farP) * kFlipZ;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 cam = WorldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = ProjectionMatrix() * cam;
  // clip.w equals the distance along the forward axis, so it nears zero for points level with the
  // eye, and this avoids dividing by zero. Points behind the camera keep a negative w and come out
  // mirrored, so callers must look at z too.
  float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  Rect r = PixelRect();
  float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
  float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
  // Undoes the projection without a matrix inverse: at distance z the view's half height is
  // tanHalf * z. With a 60 degree view on a full 540 x 960 screen, pixel (540, 480) at z 10 gives
  // nx 1, ny 0 and a local x of about 3.25.
  float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  Vector3 local(nx * tanHalf * Aspect() * screen.z, ny * tanHalf * screen.z, screen.z);
  return GetTransform()->Position() + GetTransform()->Rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  Vector3 onNear = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
  return Ray(onNear, onNear - GetTransform()->Position());
}

float Camera::CullDistance(int layer) const {
  float d = layer >= 0 && layer < 32 ? layerCullDistances[static_cast<size_t>(layer)] : 0.0f;
  // A layer distance can only shorten the view: with a far plane of 1000, 50 stays 50, while 2000
  // and 0 both give 1000.
  return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::SeesBounds(const Bounds& b, int layer) const {
  if (layer >= 0 && layer < 32 && !(static_cast<unsigned>(cullingMask) & (1u << layer))) return false;
  Vector3 eye = GetTransform()->Position();
  float limit = CullDistance(layer);
  if (b.SqrDistance(eye) > limit * limit) return false;
  // Each row combination of the view-projection is a frustum plane (a, b, c, d): inside when
  // a*x + b*y + c*z + d >= 0. The box is out when its most inside corner is outside a plane.
  Matrix4x4 m = glm::transpose(ViewProjection());
  // In order: left, right, bottom, top, near, far. They are not normalised, since only the sign of
  // the result is tested.
  const Vector4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  Vector3 mn = b.Min(), mx = b.Max();
  for (const Vector4& p : planes) {
    Vector3 corner(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
    if (p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0.0f) return false;
  }
  // A box near a frustum corner can pass each plane test and still be out of view, so true means
  // possibly visible.
  return true;
}

void Camera::OnEnable() {
  RenderWorld::Add(RenderWorld::Get().cameras, this);
}

void Camera::OnDisable() {
  if (auto* w = RenderWorld::Find()) RenderWorld::Remove(w->cameras, this);
}

void Camera::OnDestroy() {
  OnDisable();
}

}  // namespace engine
