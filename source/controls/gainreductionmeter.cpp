/*
 * Paints a needle dial for a level from 0 to 1, where 1 stands for the full scale in decibels.
 * setLevel eases the stored display level towards its input and requests a redraw, and draw reads
 * what is stored. Ticks and needle both take their direction from needleAngle, so they agree on
 * where a level lies. Painting runs from back to front, from the shadow to the needle and its cap.
 */
#include "gainreductionmeter.h"

#include "drawing.h"
#include "fonts.h"
#include "geometry.h"
#include "meterinput.h"
#include "palette.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>
#include <cstdio>

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {
constexpr double kCaptionHeight = 20;
constexpr double kPanelRadius = 8;
constexpr double kFaceInset = 8;
// The share of the remaining distance covered per call: a steady input of 1 shows 0.35, 0.58, then
// 0.73. The needle's speed therefore depends on how often setLevel is called.
constexpr float kSmoothing = 0.35f;
// The scale sweeps from 20 degrees above the horizontal on the right to 20 degrees above
// it on the left: -20 degrees to -160 degrees.
constexpr double kScaleStartDegrees = -20.0;
constexpr double kScaleSweepDegrees = 140.0;
constexpr int kScaleDb[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
constexpr int kRedFromDb = 10;
} // namespace

GainReductionMeter::GainReductionMeter (const CRect& size, int32_t tag, float fullScaleDb)
    : CControl (size, nullptr, tag, nullptr), fullScaleDb (fullScaleDb)
{
	setMouseEnabled (false);
}

void GainReductionMeter::setLevel (float level)
{
	displayLevel += (clampUnit (level) - displayLevel) * kSmoothing;
	invalid ();
}

double GainReductionMeter::needleAngle (float level)
{
	// Subtracting moves the needle anticlockwise as the level rises; 0.5 gives -90 degrees,
	// straight up.
	return degreesToRadians (kScaleStartDegrees - level * kScaleSweepDegrees);
}

void GainReductionMeter::draw (CDrawContext* context)
{
	const CRect r = getViewSize ();
	context->setDrawMode (kAntiAliasing);

	// panel
	const CRect panel (r.left, r.top, r.right, r.bottom - kCaptionHeight);
	drawSoftShadow (context, panel, kPanelRadius);
	context->setFillColor (kPanelFill);
	drawRoundRect (context, panel, kPanelRadius, CDrawContext::kPathFilled);
	context->setFrameColor (kPanelEdge);
	context->setLineWidth (1.5);
	context->drawRect (panel, kDrawStroked);

	// dial face
	CRect face = panel;
	face.inset (kFaceInset, kFaceInset);
	context->setFillColor (kDialFace);
	drawRoundRect (context, face, 4, CDrawContext::kPathFilled);

	// The radii of ticks, numbers and needle are all measured from this point.
	const CPoint pivot (face.left + face.getWidth () / 2, face.bottom - 6);
	const double scaleRadius = 0.82 * face.getHeight ();

	// scale: ticks and numbers
	context->setFont (tickFont (), 0, -1);
	context->setFontColor (kDialInk);
	context->setLineWidth (1.5);
	for (int db : kScaleDb)
	{
		// With a full scale of 20, the 10 dB mark gets 0.5. With a smaller one, marks beyond it
		// land on the left end instead of running past it. fullScaleDb is a divisor and must be
		// above 0.
		const float h = std::min (static_cast<float> (db) / fullScaleDb, 1.f);
		const double theta = needleAngle (h);
		context->setFrameColor (db >= kRedFromDb ? kDialRed : kDialInk);
		context->drawLine (pointOnCircle (pivot, scaleRadius - 10, theta),
		                   pointOnCircle (pivot, scaleRadius, theta));
		char text[8];
		std::snprintf (text, sizeof (text), "%d", db);
		const CPoint at = pointOnCircle (pivot, scaleRadius - 22, theta);
		context->drawString (text, CRect (at.x - 10, at.y - 7, at.x + 10, at.y + 7), kCenterText,
		                     true);
	}

	// needle and its pivot cap
	context->setFrameColor (kNeedle);
	context->setLineWidth (2);
	// The tip reaches 4 pixels into the ticks, which start 10 pixels inside the scale radius.
	context->drawLine (pivot, pointOnCircle (pivot, scaleRadius - 6, needleAngle (displayLevel)));
	context->setFillColor (kNeedle);
	// Drawn after the needle, so the cap covers its lower end.
	drawCircle (context, pivot, 4, kDrawFilled);

	// caption
	drawSpacedText (context, "GAIN REDUCTION",
	                CRect (r.left, panel.bottom + 4, r.right, panel.bottom + 18), kCenterText,
	                kLabel, labelFont (), 1.5);

	setDirty (false);
}

} // namespace BrakCompressorProVST
