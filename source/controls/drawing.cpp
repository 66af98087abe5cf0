/*
 * Supplies the drawing primitives the views share: path shapes, soft shadows, letter-spaced text,
 * colour ramps and a sliced level bar. Larger ones build on smaller ones: a shadow is a stack of
 * rounded rectangles, and the level bar takes each slice's colour from heatColour, which blends
 * through lerpColour. The plain shape functions use the colours and line width already set in the
 * context, so callers set those first.
 */
#include "drawing.h"

#include "palette.h"

#include "vstgui/lib/cgraphicspath.h"

#include <algorithm>
#include <cstring>

namespace BrakCompressorProVST {

using namespace VSTGUI;

void drawRoundRect (CDrawContext* context, const CRect& rect, double radius,
                    CDrawContext::PathDrawMode mode)
{
	if (auto* path = context->createRoundRectGraphicsPath (rect, radius))
	{
		context->drawGraphicsPath (path, mode);
		// The created path comes with a reference that this function owns; without this call it
		// would leak.
		path->forget ();
	}
}

void drawCircle (CDrawContext* context, const CPoint& centre, double radius, CDrawStyle style)
{
	if (auto* path = context->createGraphicsPath ())
	{
		path->addEllipse (
		    CRect (centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius));
		// Filled first, so that the outline lies on top of the fill.
		if (style == kDrawFilled || style == kDrawFilledAndStroked)
			context->drawGraphicsPath (path, CDrawContext::kPathFilled);
		if (style == kDrawStroked || style == kDrawFilledAndStroked)
			context->drawGraphicsPath (path, CDrawContext::kPathStroked);
		path->forget ();
	}
}

void drawCircleArc (CDrawContext* context, const CPoint& centre, double radius, double startDegrees,
                    double endDegrees)
{
	if (auto* path = context->createGraphicsPath ())
	{
		path->addArc (
		    CRect (centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius),
		    startDegrees, endDegrees, true);
		context->drawGraphicsPath (path, CDrawContext::kPathStroked);
		path->forget ();
	}
}

void drawSoftShadow (CDrawContext* context, const CRect& rect, double radius)
{
	struct Layer
	{
		double grow;
		uint8_t alpha;
	};
	// Outermost and faintest first; the overlapping layers darken towards the panel.
	constexpr Layer layers[] = {{8, 16}, {6, 32}, {4, 48}, {2, 64}};
	for (const auto& layer : layers)
	{
		CRect r = rect;
		r.extend (layer.grow, layer.grow);
		context->setFillColor (CColor (0, 0, 0, layer.alpha));
		// The corner radius grows with the rectangle, which keeps each layer's corners concentric
		// with the panel's.
		drawRoundRect (context, r, radius + layer.grow, CDrawContext::kPathFilled);
	}
}

// In a rect from 0 to 100, a centred text 60 wide starts at 20. One 140 wide would start at -20
// and is held at 0.
double spacedTextStart (const CRect& rect, int alignment, double totalWidth)
{
	double x = rect.left;
	if (alignment == kCenterText)
		x = rect.left + (rect.getWidth () - totalWidth) / 2;
	else if (alignment == kRightText)
		x = rect.right - totalWidth;
	return std::max (rect.left, x);
}

void drawSpacedText (CDrawContext* context, const char* text, const CRect& rect, int alignment,
                     const CColor& colour, CFontDesc* font, double spacing)
{
	context->setFont (font, 0, -1);
	context->setFontColor (colour);
	if (text == nullptr)
		return;

	const size_t n = std::strlen (text);
	char glyph[2] = {0, 0};
	double total = 0;
	for (size_t i = 0; i < n; ++i)
	{
		glyph[0] = text[i];
		total += context->getStringWidth (glyph);
	}
	// Spacing falls between neighbours only, so five characters have four gaps. The test also
	// keeps the unsigned n - 1 from wrapping for an empty text.
	if (n > 1)
		total += spacing * static_cast<double> (n - 1);

	double x = spacedTextStart (rect, alignment, total);
	for (size_t i = 0; i < n; ++i)
	{
		glyph[0] = text[i];
		const double w = context->getStringWidth (glyph);
		context->drawString (glyph, CRect (x, rect.top, x + w, rect.bottom), kLeftText, true);
		x += w + spacing;
	}
}

CColor lerpColour (const CColor& from, const CColor& to, double t)
{
	// Keeps the blend between its two ends, so it fits a byte: 200 to 100 at 0.25 gives 175.
	t = std::clamp (t, 0.0, 1.0);
	const auto mix = [t] (uint8_t a, uint8_t b)
	{
		// Truncation toward zero, as the component values have always been computed.
		return static_cast<uint8_t> (a + (static_cast<double> (b) - a) * t);
	};
	return CColor (mix (from.red, to.red), mix (from.green, to.green), mix (from.blue, to.blue),
	               255);
}

CColor heatColour (double x)
{
	x = std::clamp (x, 0.0, 1.0);
	if (x < 0.5)
		return lerpColour (kHeatLow, kHeatMid, 2 * x);
	// Maps the upper half onto its own 0 to 1: 0.75 lies halfway between kHeatMid and kHeatHigh.
	return lerpColour (kHeatMid, kHeatHigh, 2 * x - 1);
}

int heatBarSliceCount (float fill)
{
	// Written as a negation so that NaN also gives 0 instead of reaching the integer conversion.
	if (!(fill > 0.0005f))
		return 0;
	// Rounds to the nearest slice: 0.5 gives 28, and 0.01 gives 0.56 + 0.5, so 1.
	return static_cast<int> (fill * static_cast<float> (kHeatBarSlices) + 0.5f);
}

void drawHeatBar (CDrawContext* context, const CRect& rect, double barHeight, float fill,
                  float scaleMinDb, float scaleMaxDb, float heatStartDb, float heatEndDb)
{
	const int n = heatBarSliceCount (fill);
	if (n < 1)
		return;

	const double slice = barHeight / kHeatBarSlices;
	const float heatSpan = heatEndDb - heatStartDb;
	for (int i = 0; i < n; ++i)
	{
		// Half a pixel taller than the pitch: neighbours overlap and no seam shows.
		const double bottom = rect.bottom - i * slice;
		const CRect sliceRect (rect.left + 1, bottom - slice - 0.5, rect.right - 1, bottom);

		CColor colour = kHeatLow;
		// An empty heat range would divide by zero; the bar then stays in kHeatLow.
		if (heatSpan != 0.f)
		{
			// Slice 0 stands for the bottom of the scale, the top slice for its top.
			const float d = scaleMinDb + (static_cast<float> (i) / (kHeatBarSlices - 1)) *
			                                 (scaleMaxDb - scaleMinDb);
			// With heat from -20 to 0 dB, a slice at -10 dB gets 0.5, which is kHeatMid. Slices
			// outside the range take the nearer end colour.
			colour = heatColour ((d - heatStartDb) / heatSpan);
		}
		context->setFillColor (colour);
		context->drawRect (sliceRect, kDrawFilled);
	}
}

} // namespace BrakCompressorProVST
