/*
 * Turns animation progress t into an eased value through numbered formulas. Each curve starts at 0
 * for t = 0 and reaches 1 at t = 1, except 38, which comes back to 0. EaseCurve picks the formula
 * by number and builds 35 to 37 from EaseBounce by mirroring and halving. Neither function keeps
 * state, so calls do not affect one another.
 */
#include "Component/EaseCurve.h"

#include <cmath>

namespace Tovra {
namespace Component {

namespace {

const double kPi = 3.141592653589793;
const double kHalfPi = 1.5707963267948966;
const double kBack = 1.70158;
const double kBackInOut = 1.70158 * 1.525;

double Pow2(double e) {
    return std::pow(2.0, e);
}

}  // namespace

// Four parabolas of equal steepness whose low points climb from 0 through 0.75 and 0.9375 to
// 0.984375. Neighbours both reach 1 where they join, so the shape has no jumps; changing one limit
// or centre alone would break that. At x = 0.5, d is about -0.045 and the result about 0.766.
double EaseBounce(double x) {
    if (x < 0.36363636363636365) {
        return 7.5625 * x * x;
    }
    if (x < 0.7272727272727273) {
        const double d = x - 0.5454545454545454;
        return 7.5625 * d * d + 0.75;
    }
    if (x < 0.9090909090909091) {
        const double d = x - 0.8181818181818182;
        return 7.5625 * d * d + 0.9375;
    }
    const double d = x - 0.9545454545454546;
    return 7.5625 * d * d + 0.984375;
}

double EaseCurve(int curve, double t) {
    // Only c is held to 0..1. Formulas written with t, u or v run on past the ends: t = 2 gives 4
    // from curve 11 but 1 from curve 3.
    const double c = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double u = 2.0 * t;
    const double v = u - 1.0;
    switch (curve) {
        case -1:
            return c == 1.0 ? 1.0 : 0.0;
        case 1:
            return std::sqrt(std::sqrt(c));
        case 2:
            return std::sqrt(c);
        case 3:
            return c * c;
        case 4:
            return c * c * c;
        case 5:
            return c * c * c * c;
        case 6: {
            const double b = 2.0 * c * c;
            return c + (b * c - b);
        }
        // Overshoots before settling: c = 0.5 gives 2.5 + 0.375 - 1.75 = 1.125, while c = 1 gives
        // 1.
        case 7:
            return 5.0 * c + (3.0 * c * c * c - 7.0 * c * c);
        case 8:
            return 1.0 - std::cos(t * kHalfPi);
        case 9:
            return std::sin(t * kHalfPi);
        case 10:
            return t < 0.5 ? (1.0 - std::cos(t * kPi)) * 0.5 : std::sin((t - 0.5) * kPi) * 0.5 + 0.5;
        case 11:
            return t * t;
        case 12:
            return -((t - 2.0) * t);
        case 13:
            return u < 1.0 ? 0.5 * u * u : -0.5 * ((v - 2.0) * v - 1.0);
        case 14:
            return t * t * t;
        case 15: {
            const double d = t - 1.0;
            return d * d * d + 1.0;
        }
        case 16: {
            if (u < 1.0) {
                return 0.5 * u * u * u;
            }
            const double d = u - 2.0;
            return 0.5 * (d * d * d + 2.0);
        }
        case 17:
            return t * t * t * t;
        case 18: {
            const double d = t - 1.0;
            // An even power loses the sign of d, so the result is negated here, while 15 and 21
            // just add 1.
            return -(d * d * d * d - 1.0);
        }
        case 19: {
            if (u < 1.0) {
                return 0.5 * u * u * u * u;
            }
            const double d = u - 2.0;
            return -0.5 * (d * d * d * d - 2.0);
        }
        case 20:
            return t * t * t * t * t;
        case 21: {
            const double d = t - 1.0;
            return d * d * d * d * d + 1.0;
        }
        case 22: {
            if (u < 1.0) {
                return 0.5 * u * u * u * u * u;
            }
            const double d = u - 2.0;
            return 0.5 * (d * d * d * d * d + 2.0);
        }
        case 23:
            // The power alone gives 1/1024 at t = 0, so that end is returned exactly; 24 and 25
            // treat their ends likewise.
            return t == 0.0 ? c : Pow2(10.0 * (t - 1.0));
        case 24:
            return t == 1.0 ? c : 1.0 - Pow2(-10.0 * t);
        case 25:
            if (t == 0.0 || t == 1.0) {
                return c;
            }
            return u < 1.0 ? 0.5 * Pow2(10.0 * v) : 0.5 * (2.0 - Pow2(-10.0 * v));
        case 26:
            return -(std::sqrt(1.0 - t * t) - 1.0);
        case 27: {
            const double d = t - 1.0;
            return std::sqrt(1.0 - d * d);
        }
        case 28: {
            if (u < 1.0) {
                return -0.5 * (std::sqrt(1.0 - u * u) - 1.0);
            }
            const double d = u - 2.0;
            return 0.5 * (std::sqrt(1.0 - d * d) + 1.0);
        }
        case 29:
            // Dips below 0 before rising: t = 0.5 gives about -0.088.
            return ((kBack + 1.0) * t - kBack) * t * t;
        case 30: {
            const double d = t - 1.0;
            return ((kBack + 1.0) * d + kBack) * d * d + 1.0;
        }
        case 31: {
            if (u < 1.0) {
                return 0.5 * u * u * ((kBackInOut + 1.0) * u - kBackInOut);
            }
            const double d = u - 2.0;
            return 0.5 * (d * d * ((kBackInOut + 1.0) * d + kBackInOut) + 2.0);
        }
        case 32:
            if (t == 0.0 || t == 1.0) {
                return c;
            }
            return -(Pow2(10.0 * (t - 1.0)) * std::sin(((t - 1.0) / 0.3 - 0.25) * 2.0 * kPi));
        case 33:
            if (t == 0.0 || t == 1.0) {
                return c;
            }
            return Pow2(-10.0 * t) * std::sin((t / 0.3 - 0.25) * 2.0 * kPi) + 1.0;
        case 34: {
            if (t == 0.0 || t == 1.0) {
                return c;
            }
            // At the middle v is 0 and the sine is -1, so both halves meet at 0.5.
            const double a = ((v / 0.3) * 1.5 - 0.25) * 2.0 * kPi;
            return u < 1.0 ? -0.5 * Pow2(10.0 * v) * std::sin(a) : 0.5 * Pow2(-10.0 * v) * std::sin(a) + 1.0;
        }
        case 35:
            return 1.0 - EaseBounce(1.0 - t);
        case 36:
            return EaseBounce(t);
        case 37:
            // The mirrored bounce fills the lower half and the plain one the upper: t = 0.25 gives
            // 0.5 * (1 - 0.765625), about 0.117.
            return t < 0.5 ? 0.5 * (1.0 - EaseBounce(1.0 - u)) : 0.5 * EaseBounce(v) + 0.5;
        case 38:
            // Rises, then falls: 0.25 and 0.75 both give 0.5.
            return c < 0.5 ? 2.0 * c : 1.0 - 2.0 * (c - 0.5);
        default:
            return c;
    }
}

}  // namespace Component
}  // namespace Tovra
