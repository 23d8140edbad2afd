#pragma once

namespace Tovra {
namespace Component {

// The numbered easing curves of the value animator. Numbers outside -1..38 act as 0 (linear).
double EaseCurve(int curve, double t);

// The bounce shape shared by curves 35 to 37.
double EaseBounce(double x);

}  // namespace Component
}  // namespace Tovra
