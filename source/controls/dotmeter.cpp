/*
 * Draws a level as a row of lamps and smooths its movement between updates. setLevel moves the
 * stored display level through smoothMeter and asks for a redraw; draw only reads that level, so
 * an extra repaint does not advance the smoothing. Lamp positions, lamp size and the lit test are
 * static functions that draw calls with the current view rectangle and level.
 */
#include "dotmeter.h"

#include "drawing.h"
#include "fonts.h"
#include "meterinput.h"
#include "palette.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {
constexpr double kCaptionHeight = 16;
constexpr double kMaxLampDiameter = 14;
constexpr float kRise = 0.6f;
constexpr float kFall = 0.15f;
} // namespace

DotMeter::DotMeter (const CRect& size, int32_t tag, const char* title)
    : CControl (size, nullptr, tag, nullptr), titleText (title)
{
	setMouseEnabled (false);
}

void DotMeter::setLevel (float level)
{
	displayLevel = smoothMeter (displayLevel, level, kRise, kFall);
	invalid ();
}

// At level 0.5 lamp 9 is lit (9/19 = 0.474) and lamp 10 is dark (10/19 = 0.526). The first test
// keeps lamp 0 dark at level 0, where 0/19 would pass the second.
bool DotMeter::isLampLit (int i, float level)
{
	// The small allowance lets a level of exactly i/19 light lamp i despite rounding.
	return level > 0.0005f && static_cast<float> (i) / (kLampCount - 1) <= level + 0.0001f;
}

CPoint DotMeter::lampCentre (const CRect& view, int i)
{
	// 0.05 is one cell of twenty, so it must change together with kLampCount.
	const double cell = 0.05 * view.getWidth ();
	const double stripHeight = view.getHeight () - kCaptionHeight;
	return CPoint (view.left + i * cell + cell / 2, view.top + stripHeight / 2);
}

double DotMeter::lampRadius (const CRect& view)
{
	return std::min (view.getHeight () - kCaptionHeight, kMaxLampDiameter) / 2;
}

void DotMeter::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);

	// strip: a pill with a rounded outline
	const CRect strip (r.left, r.top, r.right, r.bottom - kCaptionHeight);
	const double radius = strip.getHeight () / 2;
	drawSoftShadow (context, strip, radius);
	context->setFillColor (kPanelFill);
	drawRoundRect (context, strip, radius, CDrawContext::kPathFilled);
	context->setFrameColor (kPanelEdge);
	context->setLineWidth (1);
	drawRoundRect (context, strip, radius, CDrawContext::kPathStroked);

	// lamps: colour by place in the row, lit by level
	const double lamp = lampRadius (r);
	// The lamps are outlined in the frame colour still set from the strip.
	context->setLineWidth (0.75);
	for (int i = 0; i < kLampCount; ++i)
	{
		const CPoint c = lampCentre (r, i);
		context->setFillColor (isLampLit (i, displayLevel)
		                           ? heatColour (static_cast<double> (i) / (kLampCount - 1))
		                           : kTrack);
		drawCircle (context, c, lamp, kDrawFilledAndStroked);
	}

	// caption
	drawSpacedText (context, titleText.c_str (),
	                CRect (r.left, strip.bottom + 1, r.right, strip.bottom + 14), kCenterText,
	                kLabel, captionFont (), 1.0);

	setDirty (false);
}

} // namespace BrakCompressorProVST
