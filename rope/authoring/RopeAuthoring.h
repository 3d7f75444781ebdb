#pragma once
// Authoring components for rope limbs, kept out of the game scene: a resampler and painter of a
// finished limb spline, an exporter of each spline's point colours as a one-pixel-wide strip, a
// point dumper and a fill tester. The winding itself is done by tools/ropegen.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineComputer.h"

namespace engine {}

namespace game {

class StringPart;

class StringOptimizer : public engine::Behaviour {
 public:
  engine::Ref<engine::SplineComputer> myComp;
  std::vector<engine::SplinePoint> originalPoints;
  int _maxPointsCount = 0;
  engine::Gradient meshGradient;

  int maxPointsCount();
  void SetMaxPointsCount(int count);
  // Resamples the spline to `maxPointsCount` points taken at equal percents of the original.
  void Optimize();
  // Paints the points along `meshGradient`.
  void UpdateColor();

  static void Describe(engine::Fields<StringOptimizer>& f);

 private:
  void TakeOriginals();
};

class SkinTextureExporter : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SplineComputer>> _splineComputer;
  std::string TexturesRoot;

  // Writes every spline's strip; returns the files written.
  std::vector<std::string> ExportTextures();
  // The file a spline's strip goes to: a name from the spline's parent, kept inside TexturesRoot.
  std::string StripPath(const engine::SplineComputer& spline) const;

  static void Describe(engine::Fields<SkinTextureExporter>& f);
};

// An object name made safe as one file name: no folders, no leading dots, no odd characters.
std::string SanitisedFileName(const std::string& name);

class Wrapper : public engine::Behaviour {
 public:
  std::vector<engine::Vector3> points;
  void GetPoints();
  static void Describe(engine::Fields<Wrapper>& f);
};

class StringTester : public engine::Behaviour {
 public:
  engine::Ref<StringPart> part;
  float fill = 1.0f;
  static void Describe(engine::Fields<StringTester>& f);

 protected:
  void Update() override;
};

}  // namespace game
