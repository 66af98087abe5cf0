#pragma once

#include "vstgui/lib/cpoint.h"
#include "vstgui/lib/crect.h"

#include <cmath>

namespace BrakCompressorProVST {

// Angles as the draw context's arcs use them: 0 points right and angles grow clockwise on
// screen (y grows downwards), so a positive angle lies below the centre.
constexpr double kPi = 3.14159265358979323846;

inline double degreesToRadians (double degrees)
{
	return degrees * kPi / 180.0;
}

inline VSTGUI::CPoint pointOnCircle (const VSTGUI::CPoint& centre, double radius, double radians)
{
	return VSTGUI::CPoint (centre.x + radius * std::cos (radians),
	                       centre.y + radius * std::sin (radians));
}

} // namespace BrakCompressorProVST
