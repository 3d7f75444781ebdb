/*
 * Checks the easing curves returned by Evaluate against a second, independent calculation. A table
 * pairs each tested Ease with a double-precision formula, and the first test walks that table over
 * a fixed set of points, comparing the float results within a tolerance. The other tests pin
 * hand-worked values and the effect of the optional shape arguments, so a mistake shared by table
 * and implementation can still show up there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/tween/Ease.h"

using engine::tween::Ease;
using engine::tween::Evaluate;

namespace {

// The standard closed forms, written out here in double precision.
constexpr double kPi = 3.14159265358979323846;
// c3 is c1 + 1 so that the back curve c3·x³ - c1·x² still lands on 1 at x = 1. The in-out form
// uses the larger c2 instead.
constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1.0;
constexpr double c4 = 2.0 * kPi / 3.0, c5 = 2.0 * kPi / 4.5;

// Four parabolas that meet at height 1. Since n1 is d1 squared, the first reaches 1 exactly at x =
// 1/d1. Expects x within 0 to 1.
double OutBounce(double x) {
  const double n1 = 7.5625, d1 = 2.75;
  if (x < 1 / d1) return n1 * x * x;
  // Here at / d1 is where the arc is lowest and top is its height there. At x = 2/d1 the second
  // arc gives 0.25 + 0.75 = 1, and the third gives 0.0625 + 0.9375 = 1, so there is no jump.
  auto arc = [&](double at, double top) { return n1 * (x - at / d1) * (x - at / d1) + top; };
  if (x < 2 / d1) return arc(1.5, 0.75);
  if (x < 2.5 / d1) return arc(2.25, 0.9375);
  return arc(2.625, 0.984375);
}

struct Form {
  Ease ease;
  const char* name;
  std::function<double(double)> f;
};

// Row order does not matter, because each row carries its own Ease value.
std::vector<Form> Forms() {
  using std::cos, std::sin, std::pow, std::sqrt;
  return {
      {Ease::Linear, "Linear", [](double x) { return x; }},
      {Ease::InSine, "InSine", [](double x) { return 1 - cos(x * kPi / 2); }},
      {Ease::OutSine, "OutSine", [](double x) { return sin(x * kPi / 2); }},
      {Ease::InOutSine, "InOutSine", [](double x) { return -(cos(kPi * x) - 1) / 2; }},
      {Ease::InQuad, "InQuad", [](double x) { return x * x; }},
      {Ease::OutQuad, "OutQuad", [](double x) { return -x * (x - 2); }},
      {Ease::InOutQuad, "InOutQuad", [](double x) { return x < 0.5 ? 2 * x * x : -2 * x * x + 4 * x - 1; }},
      {Ease::InCubic, "InCubic", [](double x) { return x * x * x; }},
      {Ease::OutCubic, "OutCubic", [](double x) { return 1 - pow(1 - x, 3); }},
      {Ease::InOutCubic, "InOutCubic",
       [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - pow(-2 * x + 2, 3) / 2; }},
      {Ease::InQuart, "InQuart", [](double x) { return pow(x, 4); }},
      {Ease::OutQuart, "OutQuart", [](double x) { return 1 - pow(1 - x, 4); }},
      {Ease::InOutQuart, "InOutQuart",
       [](double x) { return x < 0.5 ? 8 * pow(x, 4) : 1 - pow(-2 * x + 2, 4) / 2; }},
      {Ease::InQuint, "InQuint", [](double x) { return pow(x, 5); }},
      {Ease::OutQuint, "OutQuint", [](double x) { return 1 - pow(1 - x, 5); }},
      {Ease::InOutQuint, "InOutQuint",
       [](double x) { return x < 0.5 ? 16 * pow(x, 5) : 1 - pow(-2 * x + 2, 5) / 2; }},
      {Ease::InExpo, "InExpo", [](double x) { return x == 0 ? 0 : pow(2, 10 * x - 10); }},
      {Ease::OutExpo, "OutExpo", [](double x) { return x == 1 ? 1 : 1 - pow(2, -10 * x); }},
      {Ease::InOutExpo, "InOutExpo",
       [](double x) {
         // The ends need their own cases: at x = 0 the power term alone would give 2^-10 / 2,
         // about 0.0005, which is far outside the test's tolerance.
         return x == 0 ? 0 : x == 1 ? 1 : x < 0.5 ? pow(2, 20 * x - 10) / 2 : (2 - pow(2, -20 * x + 10)) / 2;
       }},
      {Ease::InCirc, "InCirc", [](double x) { return 1 - sqrt(1 - x * x); }},
      {Ease::OutCirc, "OutCirc", [](double x) { return sqrt(1 - pow(x - 1, 2)); }},
      {Ease::InOutCirc, "InOutCirc",
       [](double x) {
         // The split also keeps the square roots real: at x = 0.75 the first half would take the
         // root of 1 - 2.25.
         return x < 0.5 ? (1 - sqrt(1 - pow(2 * x, 2))) / 2 : (sqrt(1 - pow(-2 * x + 2, 2)) + 1) / 2;
       }},
      {Ease::InElastic, "InElastic",
       [](double x) { return x == 0   ? 0
                             : x == 1 ? 1
                                      : -pow(2, 10 * x - 10) * sin((x * 10 - 10.75) * c4); }},
      {Ease::OutElastic, "OutElastic",
       [](double x) { return x == 0   ? 0
                             : x == 1 ? 1
                                      : pow(2, -10 * x) * sin((x * 10 - 0.75) * c4) + 1; }},
      {Ease::InOutElastic, "InOutElastic",
       [](double x) {
         // Both halves give 0.5 at x = 0.5, where the sine's angle is -1.125 · c5, a quarter turn
         // back, so the sine is -1.
         return x == 0    ? 0
                : x == 1  ? 1
                : x < 0.5 ? -(pow(2, 20 * x - 10) * sin((20 * x - 11.125) * c5)) / 2
                          : (pow(2, -20 * x + 10) * sin((20 * x - 11.125) * c5)) / 2 + 1;
       }},
      {Ease::InBack, "InBack", [](double x) { return c3 * x * x * x - c1 * x * x; }},
      {Ease::OutBack, "OutBack", [](double x) { return 1 + c3 * pow(x - 1, 3) + c1 * pow(x - 1, 2); }},
      {Ease::InOutBack, "InOutBack",
       [](double x) {
         return x < 0.5 ? (pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                        : (pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
       }},
      {Ease::InBounce, "InBounce", [](double x) { return 1 - OutBounce(1 - x); }},
      {Ease::OutBounce, "OutBounce", [](double x) { return OutBounce(x); }},
      {Ease::InOutBounce, "InOutBounce",
       [](double x) { return x < 0.5 ? (1 - OutBounce(1 - 2 * x)) / 2 : (1 + OutBounce(2 * x - 1)) / 2; }},
  };
}

}  // namespace

TEST(Ease, EveryCurveMatchesItsClosedFormAndEndsAtZeroAndOne) {
  // Besides both ends, the points straddle the in-out switch at 0.5 and the bounce seams near
  // 0.364, 0.727 and 0.909.
  const double points[] = {0.0,  0.05, 0.1, 0.2,  0.25, 0.3, 0.4,  0.49, 0.5,
                           0.51, 0.6,  0.7, 0.75, 0.8,  0.9, 0.95, 1.0};
  std::vector<Form> forms = Forms();
  // Every ease but Custom is in the table.
  EXPECT_EQ(forms.size(), static_cast<size_t>(Ease::Custom));
  for (const Form& form : forms) {
    // Evaluate gets x rounded to float while the formula gets the double, so the tolerance must
    // absorb that difference too.
    for (double x : points)
      EXPECT_NEAR(Evaluate(form.ease, static_cast<float>(x)), form.f(x), 2e-5) << form.name << " at " << x;
    // The ends are held twenty times tighter than the points between, since a finished tween
    // should rest on its target.
    EXPECT_NEAR(Evaluate(form.ease, 0.0f), 0.0f, 1e-6f) << form.name;
    EXPECT_NEAR(Evaluate(form.ease, 1.0f), 1.0f, 1e-6f) << form.name;
  }
}

TEST(Ease, KnownValues) {
  // Worked by hand: the ones game tuning leans on.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InCubic, 0.5f), 0.125f);
  // 0.5 falls in the second arc: 0.5 · 2.75 = 1.375, and (1.375 - 1.5)² + 0.75 = 0.765625.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutBounce, 0.5f), 0.765625f);
  // The result is about -0.0877: the curve is still below its start halfway through.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f), 2.70158 * 0.125 - 1.70158 * 0.25, 1e-6);
  // OutBack peaks about 10% past the end with the default overshoot.
  float peak = 0.0f;
  // The top lies near x = 0.58, so a scan in steps of 0.001 comes well within the tolerance.
  for (int i = 0; i <= 1000; ++i) peak = std::fmax(peak, Evaluate(Ease::OutBack, i / 1000.0f));
  EXPECT_NEAR(peak, 1.1, 0.002);
}

TEST(Ease, OvershootAndElasticShape) {
  // A larger overshoot dips further below zero; 0 overshoot is a plain cubic.
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 3.0f), Evaluate(Ease::InBack, 0.3f));
  // With overshoot 0 the formula shrinks to x³, and 0.3³ = 0.027.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.3f, 0.0f), 0.027f, 1e-6f);
  // Amplitude above 1 makes the elastic swing wider but keeps its ends.
  EXPECT_GT(std::fabs(Evaluate(Ease::OutElastic, 0.1f, 2.0f) - 1.0f),
            std::fabs(Evaluate(Ease::OutElastic, 0.1f) - 1.0f));
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 1.0f, 2.0f, 0.5f), 1.0f);
}
