/*
 * Shows two levels as heat bars on either side of a column of dB numbers. Each setter moves its
 * stored level one smoothing step and asks for a redraw, while drawing only reads the levels, so
 * the speed of the bars depends on how often the setters are called and not on painting. Bars,
 * numbers and caption are all placed from the left bar's rectangle.
 */
#include "levelmeter.h"

#include "drawing.h"
#include "fonts.h"
#include "meterinput.h"
#include "palette.h"

#include "vstgui/lib/cdrawcontext.h"

#include <cstdio>

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {
constexpr double kCaptionHeight = 16;
constexpr double kScaleColumnWidth = 32;
constexpr double kBarRadius = 3;
constexpr double kNumberHalfHeight = 8;
// A bar at 0 fed 1 goes to 0.7, then 0.91; a full bar fed 0 goes to 0.8, then 0.64.
constexpr float kRise = 0.7f;
constexpr float kFall = 0.2f;
constexpr int kScaleDb[] = {6, 0, -6, -12, -18, -24, -30, -40, -50, -60};
} // namespace

LevelMeter::LevelMeter (const CRect& size, int32_t tag, const char* title, float scaleMinDb,
                        float scaleMaxDb, float heatStartDb, float heatEndDb)
    : CControl (size, nullptr, tag, nullptr), titleText (title), scaleMinDb (scaleMinDb),
      scaleMaxDb (scaleMaxDb), heatStartDb (heatStartDb), heatEndDb (heatEndDb)
{
	setMouseEnabled (false);
}

void LevelMeter::setLeftLevel (float level)
{
	// One call covers only part of the way, so an unchanged level must still be sent repeatedly
	// for the bar to reach it.
	levelLeft = smoothMeter (levelLeft, level, kRise, kFall);
	invalid ();
}

void LevelMeter::setRightLevel (float level)
{
	levelRight = smoothMeter (levelRight, level, kRise, kFall);
	invalid ();
}

CRect LevelMeter::leftBarRect (const CRect& view)
{
	const double barHeight = view.getHeight () - kCaptionHeight;
	// A view 100 wide and 200 high gives bars 34 wide and 184 high, the right one starting at 66.
	return CRect (view.left, view.top, view.left + (view.getWidth () - kScaleColumnWidth) / 2,
	              view.top + barHeight);
}

CRect LevelMeter::rightBarRect (const CRect& view)
{
	const CRect left = leftBarRect (view);
	return CRect (left.right + kScaleColumnWidth, view.top, view.right, left.bottom);
}

void LevelMeter::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);

	const CRect left = leftBarRect (r);
	const CRect right = rightBarRect (r);
	// Both shadows come before either panel, so neither can darken the other bar.
	drawSoftShadow (context, left, kBarRadius);
	drawSoftShadow (context, right, kBarRadius);
	drawBar (context, left);
	drawBar (context, right);

	const double barHeight = left.getHeight ();
	// The heat goes on after the panels, whose fill would otherwise cover it.
	drawHeatBar (context, left, barHeight, levelLeft, scaleMinDb, scaleMaxDb, heatStartDb,
	             heatEndDb);
	drawHeatBar (context, right, barHeight, levelRight, scaleMinDb, scaleMaxDb, heatStartDb,
	             heatEndDb);

	drawScale (context, left, r.top);

	// caption, 10 pixels wider than the view on each side
	drawSpacedText (context, titleText.c_str (),
	                CRect (r.left - 10, left.bottom + 1, r.right + 10, left.bottom + 14),
	                kCenterText, kLabel, captionFont (), 0.5);

	setDirty (false);
}

void LevelMeter::drawBar (CDrawContext* context, const CRect& bar)
{
	context->setFillColor (kPanelFill);
	drawRoundRect (context, bar, kBarRadius, CDrawContext::kPathFilled);
	context->setFrameColor (kPanelEdge);
	context->setLineWidth (1);
	context->drawRect (bar, kDrawStroked);
}

void LevelMeter::drawScale (CDrawContext* context, const CRect& leftBar, double top)
{
	context->setFont (valueFont (), 0, -1);
	context->setFontColor (kHeatHigh);
	const double barHeight = leftBar.getHeight ();
	for (int db : kScaleDb)
	{
		// On a scale from -60 to 6, 0 dB gives 60 / 66, about 0.91 of the height up from the
		// bottom.
		const float h = (static_cast<float> (db) - scaleMinDb) / (scaleMaxDb - scaleMinDb);
		// Also false for an empty scale, where h is not a number.
		if (!(h >= 0.f && h <= 1.f))
			continue;
		// Numbers stay within the bars' height.
		double y = leftBar.bottom - h * barHeight;
		// A number at the very top, where h is 1, moves down 8 pixels so its box starts at the
		// bar's edge; the lowest one moves up likewise.
		if (y - kNumberHalfHeight < top)
			y = top + kNumberHalfHeight;
		if (y + kNumberHalfHeight > leftBar.bottom)
			y = leftBar.bottom - kNumberHalfHeight;
		char text[8];
		// Only positive numbers need an explicit sign; the longest text, such as -60, fits the
		// buffer with its terminator.
		std::snprintf (text, sizeof (text), db > 0 ? "+%d" : "%d", db);
		context->drawString (text,
		                     CRect (leftBar.right, y - kNumberHalfHeight,
		                            leftBar.right + kScaleColumnWidth, y + kNumberHalfHeight),
		                     kCenterText, true);
	}
}

} // namespace BrakCompressorProVST
