/*
 * Tools that edit, export and inspect limb splines, mostly run through the methods registered in
 * `Describe`. `StringOptimizer` keeps a copy of the spline's points and resamples from that copy,
 * while its painter works on the points the spline has now. `SkinTextureExporter` turns point
 * colours into PNG strips, with every folder and file name passing through `SanitisedFileName`.
 * `StringTester` instead acts on each update.
 */
#include "rope/authoring/RopeAuthoring.h"

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/spline/SplineComputer.h"
#include "rope/StringPart.h"

using namespace engine;

namespace game {

// ---------------------------------------------------------------- StringOptimizer

void StringOptimizer::TakeOriginals() {
  // Captured once, so a second `Optimize` resamples the original shape and not its own output. An
  // empty capture is tried again on the next call. The positions are in world space and don't
  // follow the object if it moves later.
  if (!originalPoints.empty()) return;
  myComp.Reset(GetComponent<SplineComputer>());
  if (myComp) originalPoints = myComp->GetPoints(SplineSpace::World);
}

int StringOptimizer::maxPointsCount() {
  TakeOriginals();
  return _maxPointsCount;
}

void StringOptimizer::SetMaxPointsCount(int count) {
  TakeOriginals();
  _maxPointsCount = count;
}

void StringOptimizer::Optimize() {
  TakeOriginals();
  if (!myComp || originalPoints.empty()) return;
  // A count of zero means "as many as the original", and that number is then stored as the
  // setting.
  if (maxPointsCount() == 0) _maxPointsCount = static_cast<int>(originalPoints.size());
  SplineCurve original;
  original.Build(originalPoints, myComp->Type(), myComp->IsClosed(), GetTransform()->Forward(),
                 GetTransform()->Up());
  std::vector<SplinePoint> resampled(static_cast<size_t>(_maxPointsCount));
  SplineSample s;
  // With a count of 4 the samples lie at 0, 0.25, 0.5 and 0.75.
  for (int i = 0; i < _maxPointsCount; ++i) {
    // i / count: the last point falls short of the end, as the limbs were authored.
    original.Evaluate(static_cast<double>(i) / _maxPointsCount, s);
    SplinePoint& p = resampled[static_cast<size_t>(i)];
    p.position = s.position;
    p.color = s.color;
    p.normal = s.forward + s.up + s.right;
    p.size = 1.0f;
  }
  myComp->SetPoints(std::move(resampled), SplineSpace::World);
  myComp->RebuildImmediate();
}

void StringOptimizer::UpdateColor() {
  SplineComputer* spline = GetComponent<SplineComputer>();
  if (!spline) return;
  // Reads the current points and leaves `originalPoints` alone, so an `Optimize` after the capture
  // brings back the captured colours in place of this paint.
  std::vector<SplinePoint> points = spline->GetPoints(SplineSpace::Local);
  int n = static_cast<int>(points.size());
  // Dividing by n - 1 makes the paint reach both ends of the gradient: 5 points take 0, 0.25, 0.5,
  // 0.75 and 1. A single point takes the colour at 0, which avoids dividing by zero.
  for (int i = 0; i < n; ++i)
    points[static_cast<size_t>(i)].color =
        meshGradient.Evaluate(n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f);
  spline->SetPoints(std::move(points), SplineSpace::Local);
  spline->RebuildImmediate();
}

// ---------------------------------------------------------------- SkinTextureExporter

std::string SanitisedFileName(const std::string& name) {
  std::string out;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '-' || c == ' ' || c == '.';
    out += plain ? c : '_';
  }
  // Dots are stripped after the replacement, so "../a" becomes ".._a" and then "_a". A name made
  // only of dots ends up empty and falls back to "spline".
  size_t start = out.find_first_not_of('.');
  out = start == std::string::npos ? std::string() : out.substr(start);
  return out.empty() ? "spline" : out;
}

std::string SkinTextureExporter::StripPath(const SplineComputer& spline) const {
  Transform* parent = spline.GetTransform()->Parent();
  std::string name = parent ? parent->GetGameObject()->name : spline.GetGameObject()->name;
  // The root is cleaned as a single name, so separators in it don't create nested folders:
  // "skins/red" becomes "skins_red".
  std::filesystem::path folder =
      std::filesystem::path(Application::DataPath()) / SanitisedFileName(TexturesRoot);
  return (folder / (SanitisedFileName(name) + ".png")).string();
}

std::vector<std::string> SkinTextureExporter::ExportTextures() {
  std::vector<std::string> written;
  for (const auto& spline : _splineComputer) {
    if (!spline) continue;
    int count = spline->PointCount();
    Texture2D strip(1, count, false);
    strip.wrapMode = TextureWrapMode::Clamp;
    // Row i holds the colour of point i, so the strip is as tall as the spline has points.
    for (int i = 0; i < count; ++i) strip.SetPixel(0, i, spline->GetPoint(i).color);
    strip.Apply();
    std::string path = StripPath(*spline);
    // With an error code `create_directories` reports failure without throwing. The code isn't
    // checked here; a missing folder shows up as a failed save, which is logged and leaves the
    // path out of the result.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!strip.SaveToPNG(path)) {
      Log("SkinTextureExporter: cannot write " + path);
      continue;
    }
    written.push_back(path);
  }
  Log("SkinTextureExporter: exported " + std::to_string(written.size()) + " strips");
  return written;
}

// ---------------------------------------------------------------- Wrapper, StringTester

void Wrapper::GetPoints() {
  points.clear();
  if (SplineComputer* spline = GetComponent<SplineComputer>())
    for (const SplinePoint& p : spline->GetPoints(SplineSpace::Local)) points.push_back(p.position);
}

void StringTester::Update() {
  // Written on every update, so `fill` replaces whatever fill the part was given in between.
  if (part) part->SetFillAmount(fill);
}

void StringOptimizer::Describe(engine::Fields<StringOptimizer>& f) {
  f.Field("_maxPointsCount", &StringOptimizer::_maxPointsCount)
      .Field("meshGradient", &StringOptimizer::meshGradient)
      .Method("Optimize", &StringOptimizer::Optimize)
      .Method("UpdateColor", &StringOptimizer::UpdateColor);
}

void SkinTextureExporter::Describe(engine::Fields<SkinTextureExporter>& f) {
  f.Field("_splineComputer", &SkinTextureExporter::_splineComputer)
      .Field("TexturesRoot", &SkinTextureExporter::TexturesRoot)
      .Method("ExportTextures", &SkinTextureExporter::ExportTextures);
}

void Wrapper::Describe(engine::Fields<Wrapper>& f) {
  f.Field("points", &Wrapper::points).Method("GetPoints", &Wrapper::GetPoints);
}

void StringTester::Describe(engine::Fields<StringTester>& f) {
  f.Field("part", &StringTester::part).Field("fill", &StringTester::fill);
}

}  // namespace game
