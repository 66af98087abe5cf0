#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/crect.h"

namespace BrakCompressorProVST {

// Drawing functions shared by the views. Everything goes through the CDrawContext; the
// context's font, colours and line width are left as the last call set them.

// Number of slices of a heat bar, bottom to top.
constexpr int kHeatBarSlices = 56;

// A rounded rectangle filled or stroked in the context's current colour. Skipped when
// the context cannot make a path.
void drawRoundRect (VSTGUI::CDrawContext* context, const VSTGUI::CRect& rect, double radius,
                    VSTGUI::CDrawContext::PathDrawMode mode);

// A circle, and an arc of one stroked clockwise from startDegrees to endDegrees (0 points
// right). Built as paths: the Cairo backend's own ellipse and arc calls scale the unit
// circle by the inverse of the radius and draw next to nothing. Skipped when the context
// cannot make a path.
void drawCircle (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre, double radius,
                 VSTGUI::CDrawStyle style);
void drawCircleArc (VSTGUI::CDrawContext* context, const VSTGUI::CPoint& centre, double radius,
                    double startDegrees, double endDegrees);

// Soft shadow around a rounded panel, drawn before the panel. Reaches up to 8 pixels
// beyond rect.
void drawSoftShadow (VSTGUI::CDrawContext* context, const VSTGUI::CRect& rect, double radius);

// Text drawn one byte-character at a time with `spacing` extra pixels between neighbours.
// alignment: 0 left, 1 centre, 2 right (kLeftText, kCenterText, kRightText). The text
// never starts left of rect; a text wider than rect runs out on the right. Leaves the
// font and font colour set.
void drawSpacedText (VSTGUI::CDrawContext* context, const char* text, const VSTGUI::CRect& rect,
                     int alignment, const VSTGUI::CColor& colour, VSTGUI::CFontDesc* font,
                     double spacing);

// Where drawSpacedText starts a text of totalWidth pixels (spacing included) in rect.
double spacedTextStart (const VSTGUI::CRect& rect, int alignment, double totalWidth);

// Linear blend of red, green and blue at t in [0, 1], truncated toward zero; alpha 255.
VSTGUI::CColor lerpColour (const VSTGUI::CColor& from, const VSTGUI::CColor& to, double t);

// Three-stop ramp kHeatLow (0), kHeatMid (0.5), kHeatHigh (1); x is clamped to [0, 1].
VSTGUI::CColor heatColour (double x);

// The level bar of the level meter: up to 56 slices growing from the bottom of rect,
// coloured by the level each slice stands for. fill is not clamped here.
void drawHeatBar (VSTGUI::CDrawContext* context, const VSTGUI::CRect& rect, double barHeight,
                  float fill, float scaleMinDb, float scaleMaxDb, float heatStartDb,
                  float heatEndDb);

// Number of slices drawHeatBar lights for a fill (0 at or below 0.0005).
int heatBarSliceCount (float fill);

} // namespace BrakCompressorProVST
