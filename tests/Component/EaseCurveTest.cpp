/*
 * Compares EaseCurve, which maps a curve number and a fraction of time to an eased value, with
 * formulas kept in a table here. One test runs the whole table at quarter steps; the others pin
 * what the table does not reach: fractions outside 0 to 1, numbers outside -1 to 38, and a point
 * between the quarter steps for the elastic curve 34.
 */
#include "Component/EaseCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Tovra::Component::EaseCurve;

namespace {

const double kPi = 3.141592653589793;

double Bounce(double x) {
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d)
        return n * x * x;
    if (x < 2 / d)
        return n * std::pow(x - 1.5 / d, 2) + 0.75;
    if (x < 2.5 / d)
        return n * std::pow(x - 2.25 / d, 2) + 0.9375;
    return n * std::pow(x - 2.625 / d, 2) + 0.984375;
}

struct CurveCase {
    int curve;
    std::function<double(double)> formula;
};

// Every curve written out from its formula, independently of the engine's arrangement of terms.
const CurveCase kCurves[] = {
    {-1, [](double t) { return t >= 1 ? 1.0 : 0.0; }},
    {0, [](double t) { return t; }},
    {1, [](double t) { return std::pow(t, 0.25); }},
    {2, [](double t) { return std::sqrt(t); }},
    {3, [](double t) { return t * t; }},
    {4, [](double t) { return std::pow(t, 3); }},
    {5, [](double t) { return std::pow(t, 4); }},
    {6, [](double t) { return t + 2 * std::pow(t, 3) - 2 * t * t; }},
    {7, [](double t) { return 5 * t + 3 * std::pow(t, 3) - 7 * t * t; }},
    {8, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {9, [](double t) { return std::sin(t * kPi / 2); }},
    {10,
     [](double t) { return t < 0.5 ? (1 - std::cos(t * kPi)) / 2 : std::sin((t - 0.5) * kPi) / 2 + 0.5; }},
    {11, [](double t) { return t * t; }},
    {12, [](double t) { return t * (2 - t); }},
    {13, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(2 - 2 * t, 2) / 2; }},
    {14, [](double t) { return std::pow(t, 3); }},
    {15, [](double t) { return std::pow(t - 1, 3) + 1; }},
    {16, [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 0.5 * (std::pow(2 * t - 2, 3) + 2); }},
    {17, [](double t) { return std::pow(t, 4); }},
    {18, [](double t) { return 1 - std::pow(t - 1, 4); }},
    {19, [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 0.5 * std::pow(2 * t - 2, 4); }},
    {20, [](double t) { return std::pow(t, 5); }},
    {21, [](double t) { return std::pow(t - 1, 5) + 1; }},
    {22, [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 0.5 * (std::pow(2 * t - 2, 5) + 2); }},
    {23, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {24, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {25,
     [](double t) {
         // The powers only come near the ends: at t = 0 the first half would give 0.5 * 2^-10,
         // about 0.0005, far outside the 1e-9 tolerance.
         if (t == 0 || t == 1)
             return t;
         return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
     }},
    {26, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {27, [](double t) { return std::sqrt(1 - std::pow(t - 1, 2)); }},
    {28,
     [](double t) {
         // Both halves meet at 0.5, where the second root is zero; each root's argument stays
         // within 0 to 1 for t in that range.
         return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t))
                        : 0.5 * (std::sqrt(1 - std::pow(2 * t - 2, 2)) + 1);
     }},
    {29, [](double t) { return t * t * (2.70158 * t - 1.70158); }},
    {30, [](double t) { return 1 + std::pow(t - 1, 2) * (2.70158 * (t - 1) + 1.70158); }},
    {31,
     [](double t) {
         // u runs from 0 to 2, and the halves meet at 0.5 when u is 1. The curve leaves the 0 to 1
         // range: t = 0.25 gives about -0.0997.
         const double s = 1.70158 * 1.525;
         const double u = 2 * t;
         return u < 1 ? 0.5 * u * u * ((s + 1) * u - s)
                      : 0.5 * (std::pow(u - 2, 2) * ((s + 1) * (u - 2) + s) + 2);
     }},
    {32,
     [](double t) {
         // The formula reaches 1 at t = 1 by itself, but at t = 0 it would give about -0.0005
         // instead of 0.
         if (t == 0 || t == 1)
             return t;
         return -std::pow(2, 10 * (t - 1)) * std::sin(((t - 1) / 0.3 - 0.25) * 2 * kPi);
     }},
    {33,
     [](double t) {
         // Here the far end needs the exact value: at t = 1 the formula would give about 1.0005.
         if (t == 0 || t == 1)
             return t;
         return std::pow(2, -10 * t) * std::sin((t / 0.3 - 0.25) * 2 * kPi) + 1;
     }},
    {34,
     [](double t) {
         if (t == 0 || t == 1)
             return t;
         // v runs from -1 to 1. At v = 0 the sine is -1, so both halves meet at 0.5.
         const double v = 2 * t - 1;
         const double a = (v / 0.2 - 0.25) * 2 * kPi;
         return t < 0.5 ? -0.5 * std::pow(2, 10 * v) * std::sin(a)
                        : 0.5 * std::pow(2, -10 * v) * std::sin(a) + 1;
     }},
    {35, [](double t) { return 1 - Bounce(1 - t); }},
    {36, [](double t) { return Bounce(t); }},
    {37, [](double t) { return t < 0.5 ? 0.5 * (1 - Bounce(1 - 2 * t)) : 0.5 * Bounce(2 * t - 1) + 0.5; }},
    {38, [](double t) { return t < 0.5 ? 2 * t : 2 - 2 * t; }},
};

}  // namespace

TEST(EaseCurveTest, EveryCurveFollowsItsFormulaAtQuarterSteps) {
    for (const CurveCase& c : kCurves) {
        // Quarters are exact in binary, so the formulas' tests for 0, 1 and below 0.5 pick the
        // intended branch, and 0.5 itself takes the second half.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_NEAR(EaseCurve(c.curve, t), c.formula(t), 1e-9) << "curve " << c.curve << " at t=" << t;
        }
    }
}

TEST(EaseCurveTest, EveryCurveButThereAndBackEndsAtOne) {
    // Curve 38 is left out because it returns to its start: 2 - 2 * 1 = 0.
    for (int curve = -1; curve <= 37; ++curve) {
        EXPECT_NEAR(EaseCurve(curve, 1.0), 1.0, 1e-12) << "curve " << curve;
    }
    EXPECT_DOUBLE_EQ(EaseCurve(38, 1.0), 0.0);
}

TEST(EaseCurveTest, StepCurveJumpsOnlyAtTheEnd) {
    EXPECT_EQ(EaseCurve(-1, 0.999), 0.0);
    EXPECT_EQ(EaseCurve(-1, 1.0), 1.0);
    EXPECT_EQ(EaseCurve(-1, 1.5), 1.0);  // clamped fraction
}

TEST(EaseCurveTest, ThereAndBackPeaksInTheMiddle) {
    EXPECT_DOUBLE_EQ(EaseCurve(38, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(EaseCurve(38, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(EaseCurve(38, 0.75), 0.5);
}

// The numbers -2 and 39 lie just outside the table on either side. Clamping still applies to them,
// so 1.7 gives 1.
TEST(EaseCurveTest, UnknownCurveNumbersActAsLinearAndClamp) {
    EXPECT_DOUBLE_EQ(EaseCurve(99, 0.3), 0.3);
    EXPECT_DOUBLE_EQ(EaseCurve(-2, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(EaseCurve(39, 1.7), 1.0);
    EXPECT_DOUBLE_EQ(EaseCurve(0, -0.5), 0.0);
}

TEST(EaseCurveTest, ElasticInOutUsesAPeriodOfOneFifth) {
    // The phase divides by 0.3 and multiplies by 1.5; a period of 0.45 would give another value here.
    const double t = 0.6, v = 2 * t - 1;
    // With t = 0.6, v is 0.2 and the phase is 0.75 of a turn, where the sine is -1: 0.5 * 2^-2 *
    // -1 + 1 = 0.875.
    const double expected = 0.5 * std::pow(2, -10 * v) * std::sin((v / 0.2 - 0.25) * 2 * kPi) + 1;
    EXPECT_NEAR(EaseCurve(34, t), expected, 1e-12);
}
