// The three meters: their smoothing, and what they draw for a settled level.

#include "rendering.h"

#include "controls/dotmeter.h"
#include "controls/drawing.h"
#include "controls/gainreductionmeter.h"
#include "controls/levelmeter.h"
#include "controls/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace BrakTest {
namespace {

using namespace VSTGUI;
using namespace BrakCompressorProVST;

// Opaque fills away from any edge: exact up to 8-bit compositing (1 unit).
constexpr int kFillTolerance = 1;
// Smoothing steps in single precision: a few units in the last place of values near 1.
constexpr float kSmoothingTolerance = 1e-6f;

template <typename Meter> void settle (Meter& meter, void (Meter::*set) (float), float level)
{
	// Repeated updates converge on the level itself (to the last bit within 100 steps).
	for (int i = 0; i < 200; ++i)
		(meter.*set) (level);
}

// ---------------------------------------------------------------------------------------
// Gain-reduction meter: 260 by 150 at (20, 20). Panel (20, 20, 280, 150), face
// (28, 28, 272, 142), pivot (150, 136), scale radius 0.82 * 114 = 93.48.

const CRect kNeedleRect (20, 20, 280, 170);
const CPoint kPivot (150, 136);
constexpr double kScaleRadius = 0.82 * 114;

CPoint aroundPivot (double radius, double degrees)
{
	const double a = degrees * M_PI / 180.0;
	return CPoint (kPivot.x + radius * std::cos (a), kPivot.y + radius * std::sin (a));
}

TEST (GainReductionMeterSmoothing, movesAThirdOfTheWayEachUpdateAndNeverSnaps)
{
	GainReductionMeter meter (kNeedleRect, 108, 20.f);
	for (int n = 1; n <= 6; ++n)
	{
		meter.setLevel (1.f);
		EXPECT_NEAR (meter.getDisplayLevel (), 1 - std::pow (0.65, n), kSmoothingTolerance) << n;
	}
	GainReductionMeter falling (kNeedleRect, 108, 20.f);
	falling.setLevel (1.f); // 0.35
	for (int n = 0; n < 40; ++n)
		falling.setLevel (0.f);
	EXPECT_NEAR (falling.getDisplayLevel (), 0.35 * std::pow (0.65, 40), 1e-12);
	EXPECT_GT (falling.getDisplayLevel (), 0.f);
}

TEST (GainReductionMeterSmoothing, inputsOutsideTheScaleAreClamped)
{
	GainReductionMeter meter (kNeedleRect, 108, 20.f);
	meter.setLevel (3.f);
	EXPECT_FLOAT_EQ (meter.getDisplayLevel (), 0.35f);
	meter.setLevel (-2.f);
	EXPECT_FLOAT_EQ (meter.getDisplayLevel (), 0.35f * 0.65f);
	// A value that is not a number counts as 0 and the next good one moves on from there.
	meter.setLevel (std::numeric_limits<float>::quiet_NaN ());
	EXPECT_FLOAT_EQ (meter.getDisplayLevel (), 0.35f * 0.65f * 0.65f);
	meter.setLevel (1.f);
	EXPECT_TRUE (std::isfinite (meter.getDisplayLevel ()));
}

class GainReductionMeterDrawing : public ::testing::TestWithParam<double>
{
protected:
	Picture picture{CPoint (300, 190), GetParam ()};

	// The best-covered pixel of a short line around a point: the one darkest in green,
	// which both dial inks and the needle are and the face is not.
	CColor darkest (const CPoint& p) const
	{
		CColor best (255, 255, 255, 255);
		picture.forEach (CRect (p.x - 1, p.y - 1, p.x + 1, p.y + 1),
		                 [&] (const CColor& c)
		                 {
			                 if (c.green < best.green)
				                 best = c;
		                 });
		return best;
	}
	// Red ink: the needle and the red ticks have red well above green, the dial ink and
	// the face do not (kDialRed 104, kNeedle 94, kDialInk 8, kDialFace 10). A line pixel
	// at least half covered keeps more than 50 of that; 30 splits the two.
	static bool reddish (const CColor& c) { return c.red - c.green > 30; }
};

TEST_P (GainReductionMeterDrawing, needlePointsAlongItsLevel)
{
	struct Case
	{
		float level;
		double degrees;
	};
	// 0: 20 degrees above the horizontal to the right; 0.5: straight up; 1: to the left.
	const Case cases[] = {{0.f, -20}, {0.5f, -90}, {1.f, -160}};
	for (const auto& c : cases)
	{
		GainReductionMeter meter (kNeedleRect, 108, 20.f);
		settle (meter, &GainReductionMeter::setLevel, c.level);
		picture.paint (meter);
		for (const auto& other : cases)
		{
			// Inside the scale's numbers (radius 71.5): only face and needle meet there.
			const CPoint p = aroundPivot (45, other.degrees);
			const CColor expected = &other == &c ? kNeedle : kDialFace;
			EXPECT_EQ (nearestOf (picture.at (p.x, p.y), {kNeedle, kDialFace}), expected)
			    << "level " << c.level << " sampled at " << other.degrees;
		}
		EXPECT_LE (colourDistance (picture.at (kPivot.x, kPivot.y), kNeedle), kFillTolerance);
	}
}

TEST_P (GainReductionMeterDrawing, ticksTurnRedFromTenDecibelsAndNumbersStayInk)
{
	GainReductionMeter meter (kNeedleRect, 108, 20.f);
	picture.paint (meter); // needle at 0 dB, over the "0" only
	for (int db = 0; db <= 20; db += 2)
	{
		const double degrees = -20 - db / 20.0 * 140;
		const CColor tick = darkest (aroundPivot (kScaleRadius - 5, degrees));
		EXPECT_LT (tick.green, 121) << db << " dB tick missing"; // at least half covered
		EXPECT_EQ (reddish (tick), db >= 10) << db << " dB tick " << describe (tick);
		if (db == 0)
			continue;
		// The number's box is 20 by 14 around radius 71.48; its corners reach the inner ends
		// of the ticks, so only the middle 14 by 10, where the 9-pixel digits are, counts.
		const CPoint at = aroundPivot (kScaleRadius - 22, degrees);
		int inked = 0;
		int red = 0;
		picture.forEach (CRect (at.x - 7, at.y - 5, at.x + 7, at.y + 5),
		                 [&] (const CColor& c)
		                 {
			                 inked += c.green < 121;
			                 red += reddish (c);
		                 });
		EXPECT_GT (inked, 0) << db << " dB number missing";
		EXPECT_EQ (red, 0) << db << " dB number";
	}
}

TEST_P (GainReductionMeterDrawing, smallFullScalePilesTheUpperTicksAtTheLeftEnd)
{
	GainReductionMeter meter (kNeedleRect, 108, 10.f);
	picture.paint (meter);
	EXPECT_TRUE (reddish (darkest (aroundPivot (kScaleRadius - 5, -160))));
	// 8 dB at 0.8 of the scale stays ink; no tick stands at 5 dB straight up.
	EXPECT_FALSE (reddish (darkest (aroundPivot (kScaleRadius - 5, -132))));
	EXPECT_LT (darkest (aroundPivot (kScaleRadius - 5, -132)).green, 121);
	EXPECT_EQ (
	    nearestOf (picture.at (kPivot.x, kPivot.y - kScaleRadius + 5), {kDialFace, kDialInk}),
	    kDialFace);
}

INSTANTIATE_TEST_SUITE_P (Scales, GainReductionMeterDrawing, ::testing::Values (1.0, 2.0));

// ---------------------------------------------------------------------------------------
// Level meter: 88 by 664 at (20, 20). Bars (20, 20, 48, 668) and (80, 20, 108, 668), 648
// high in 56 slices of 648/56; scale column 48 .. 80; caption band 669 .. 682.

const CRect kLevelRect (20, 20, 108, 684);
constexpr double kBarBottom = 668;
constexpr double kSlice = 648.0 / 56;
constexpr double kLeftBarX = 34;
constexpr double kRightBarX = 94;

LevelMeter editorMeter ()
{
	return LevelMeter (kLevelRect, 117, "INPUT", -60.f, 6.f, -10.f, 6.f);
}

TEST (LevelMeterSmoothing, fastRiseSlowFallAndSnapToEmpty)
{
	LevelMeter meter (kLevelRect, 117, "INPUT", -60.f, 6.f, -10.f, 6.f);
	const float rising[] = {0.7f, 0.91f, 0.973f};
	for (float expected : rising)
	{
		meter.setLeftLevel (1.f);
		EXPECT_NEAR (meter.getLeftLevel (), expected, kSmoothingTolerance);
	}
	settle (meter, &LevelMeter::setLeftLevel, 1.f);
	const float falling[] = {0.8f, 0.64f, 0.512f};
	for (float expected : falling)
	{
		meter.setLeftLevel (0.f);
		EXPECT_NEAR (meter.getLeftLevel (), expected, kSmoothingTolerance);
	}
	// 0.8^30 is still above 0.001, 0.8^31 below: the 31st fall from 1 empties the bar.
	settle (meter, &LevelMeter::setLeftLevel, 1.f);
	for (int n = 1; n <= 30; ++n)
		meter.setLeftLevel (0.f);
	EXPECT_GT (meter.getLeftLevel (), 0.001f);
	meter.setLeftLevel (0.f);
	EXPECT_EQ (meter.getLeftLevel (), 0.f);
	EXPECT_EQ (meter.getRightLevel (), 0.f); // the right bar never moved
}

TEST (LevelMeterSmoothing, clampedInputsAndIndependentBars)
{
	LevelMeter meter (kLevelRect, 117, "INPUT", -60.f, 6.f, -10.f, 6.f);
	meter.setRightLevel (5.f);
	EXPECT_FLOAT_EQ (meter.getRightLevel (), 0.7f);
	meter.setRightLevel (-5.f);
	EXPECT_FLOAT_EQ (meter.getRightLevel (), 0.56f);
	meter.setRightLevel (std::numeric_limits<float>::quiet_NaN ()); // taken as 0
	EXPECT_FLOAT_EQ (meter.getRightLevel (), 0.448f);
	EXPECT_EQ (meter.getLeftLevel (), 0.f);
	// Below 0.001 a level is no level at all.
	meter.setLeftLevel (0.0012f);
	EXPECT_EQ (meter.getLeftLevel (), 0.f);
}

class LevelMeterDrawing : public ::testing::TestWithParam<double>
{
protected:
	Picture picture{CPoint (130, 700), GetParam ()};

	// Slices whose middle is not the empty bar's fill.
	int litSlices (double x) const
	{
		int lit = 0;
		for (int i = 0; i < 56; ++i)
			lit += colourDistance (picture.at (x, kBarBottom - (i + 0.5) * kSlice), kPanelFill) >
			       kFillTolerance;
		return lit;
	}
	// Pixels of the scale numbers' colour (kHeatHigh on a dark panel: red well above
	// green; shadows and the canvas are grey) in a part of the scale column.
	int numberInk (double top, double bottom) const
	{
		int count = 0;
		picture.forEach (CRect (48, top, 80, bottom),
		                 [&] (const CColor& c) { count += c.red - c.green > 40; });
		return count;
	}
};

TEST_P (LevelMeterDrawing, litSlicesFollowTheFill)
{
	struct Case
	{
		float left, right;
		int litLeft, litRight;
	};
	// 0.5 of 56 slices is 28; fill 0.25 gives 14.5 and so 14 after truncation.
	const Case cases[] = {{1.f, 0.f, 56, 0}, {0.5f, 0.25f, 28, 14}, {0.f, 1.f, 0, 56}};
	for (const auto& c : cases)
	{
		auto meter = editorMeter ();
		settle (meter, &LevelMeter::setLeftLevel, c.left);
		settle (meter, &LevelMeter::setRightLevel, c.right);
		picture.paint (meter);
		EXPECT_EQ (litSlices (kLeftBarX), c.litLeft) << c.left;
		EXPECT_EQ (litSlices (kRightBarX), c.litRight) << c.right;
	}
}

TEST_P (LevelMeterDrawing, slicesFollowTheHeatRamp)
{
	auto meter = editorMeter ();
	settle (meter, &LevelMeter::setLeftLevel, 1.f);
	picture.paint (meter);
	for (int i = 0; i < 56; ++i)
	{
		// Slice i stands for -60 + 66 i / 55 dB; the ramp runs from -10 to +6 dB.
		const double db = -60 + 66.0 * i / 55;
		const CColor expected = heatColour ((db + 10) / 16);
		EXPECT_LE (
		    colourDistance (picture.at (kLeftBarX, kBarBottom - (i + 0.5) * kSlice), expected),
		    kFillTolerance)
		    << "slice " << i;
	}
	// The ends: cream up to slice 41 (-10.8 dB), the top slice kHeatHigh.
	EXPECT_LE (colourDistance (picture.at (kLeftBarX, kBarBottom - 41.5 * kSlice), kHeatLow), 1);
	EXPECT_LE (colourDistance (picture.at (kLeftBarX, kBarBottom - 55.5 * kSlice), kHeatHigh), 1);
}

TEST_P (LevelMeterDrawing, scaleNumbersStayWithinTheBars)
{
	auto meter = editorMeter ();
	picture.paint (meter);
	// "+6" pushed down to centre 28, "-60" up to 660, the others at their true heights.
	const double centres[] = {28,
	                          kBarBottom - 60.0 / 66 * 648,
	                          kBarBottom - 54.0 / 66 * 648,
	                          kBarBottom - 48.0 / 66 * 648,
	                          kBarBottom - 42.0 / 66 * 648,
	                          kBarBottom - 36.0 / 66 * 648,
	                          kBarBottom - 30.0 / 66 * 648,
	                          kBarBottom - 20.0 / 66 * 648,
	                          kBarBottom - 10.0 / 66 * 648,
	                          660};
	for (double y : centres)
		EXPECT_GT (numberInk (y - 6, y + 6), 5) << "number at " << y;
	// Between -30 (373.5) and -40 (471.6) there is none.
	EXPECT_EQ (numberInk (390, 455), 0);
	// Nothing above the view's top or below the bars.
	EXPECT_EQ (numberInk (0, 20), 0);
	EXPECT_EQ (numberInk (669, 700), 0);
}

TEST_P (LevelMeterDrawing, emptyScaleDrawsNoNumbers)
{
	LevelMeter meter (kLevelRect, 117, "INPUT", 0.f, 0.f, -10.f, 6.f);
	picture.paint (meter);
	EXPECT_EQ (numberInk (0, 700), 0);
}

TEST_P (LevelMeterDrawing, captionUnderTheBars)
{
	auto meter = editorMeter ();
	picture.paint (meter);
	CColor brightest = kCanvas;
	picture.forEach (CRect (10, 669, 118, 682),
	                 [&] (const CColor& c)
	                 {
		                 if (c.green > brightest.green)
			                 brightest = c;
	                 });
	EXPECT_EQ (nearestOf (brightest, {kLabel, kCanvas, kHeatHigh}), kLabel);
}

INSTANTIATE_TEST_SUITE_P (Scales, LevelMeterDrawing, ::testing::Values (1.0, 2.0));

// ---------------------------------------------------------------------------------------
// Dot meter: 620 by 44 at (20, 20). Strip 28 high, cells 31 wide, lamps 14 across,
// centres at x = 35.5 + 31 i, y = 34.

const CRect kDotRect (20, 20, 640, 64);

TEST (DotMeterSmoothing, riseFallAndSnap)
{
	DotMeter meter (kDotRect, 116, "FX LEVEL");
	for (float expected : {0.6f, 0.84f, 0.936f})
	{
		meter.setLevel (1.f);
		EXPECT_NEAR (meter.getDisplayLevel (), expected, kSmoothingTolerance);
	}
	settle (meter, &DotMeter::setLevel, 1.f);
	for (float expected : {0.85f, 0.7225f})
	{
		meter.setLevel (0.f);
		EXPECT_NEAR (meter.getDisplayLevel (), expected, kSmoothingTolerance);
	}
	// 0.85^42 is just above 0.001, 0.85^43 below.
	settle (meter, &DotMeter::setLevel, 1.f);
	for (int n = 1; n <= 42; ++n)
		meter.setLevel (0.f);
	EXPECT_GT (meter.getDisplayLevel (), 0.001f);
	meter.setLevel (0.f);
	EXPECT_EQ (meter.getDisplayLevel (), 0.f);
	meter.setLevel (4.f);
	EXPECT_FLOAT_EQ (meter.getDisplayLevel (), 0.6f);
}

TEST (DotMeterLamps, thresholds)
{
	struct Case
	{
		int lamp;
		float level;
		bool lit;
	};
	const Case cases[] = {
	    {0, 0.f, false},      {0, 0.0005f, false},  {0, 0.0006f, true},
	    {1, 0.0525f, false},  {1, 0.05254f, true}, // 1/19 - 0.0001 = 0.052532
	    {9, 0.47358f, false}, {9, 0.47359f, true}, // 9/19 - 0.0001 = 0.4735842
	    {19, 0.9998f, false}, {19, 0.99995f, true}, {19, 1.f, true},
	};
	for (const auto& c : cases)
		EXPECT_EQ (DotMeter::isLampLit (c.lamp, c.level), c.lit)
		    << "lamp " << c.lamp << " at " << c.level;
}

class DotMeterDrawing : public ::testing::TestWithParam<double>
{
protected:
	Picture picture{CPoint (660, 80), GetParam ()};
};

TEST_P (DotMeterDrawing, litLampsTakeTheirPlacesHeatColour)
{
	struct Case
	{
		float level;
		int lit;
	};
	const Case cases[] = {{0.f, 0}, {0.5f, 10}, {0.62f, 12}, {1.f, 20}};
	for (const auto& c : cases)
	{
		DotMeter meter (kDotRect, 116, "FX LEVEL");
		settle (meter, &DotMeter::setLevel, c.level);
		picture.paint (meter);
		for (int i = 0; i < 20; ++i)
		{
			const CPoint centre = DotMeter::lampCentre (kDotRect, i);
			EXPECT_DOUBLE_EQ (centre.x, 35.5 + 31 * i);
			const CColor expected = i < c.lit ? heatColour (i / 19.0) : kTrack;
			EXPECT_LE (colourDistance (picture.at (centre.x, 34), expected), kFillTolerance)
			    << "level " << c.level << " lamp " << i;
		}
	}
	// The ends of the ramp, whatever the level.
	EXPECT_EQ (heatColour (0), kHeatLow);
	EXPECT_EQ (heatColour (1), kHeatHigh);
}

TEST_P (DotMeterDrawing, lampsAreAtMostFourteenAcross)
{
	struct Case
	{
		double stripHeight;
		double radius;
	};
	for (const auto& c : {Case{40, 7}, Case{28, 7}, Case{10, 5}})
	{
		const CRect rect (20, 20, 640, 20 + c.stripHeight + 16);
		EXPECT_DOUBLE_EQ (DotMeter::lampRadius (rect), c.radius);
		DotMeter meter (rect, 116, "FX LEVEL");
		settle (meter, &DotMeter::setLevel, 1.f);
		picture.paint (meter);
		const CPoint centre = DotMeter::lampCentre (rect, 0);
		EXPECT_DOUBLE_EQ (centre.y, 20 + c.stripHeight / 2);
		// Inside the lamp's rim, and beyond its outline on the strip.
		EXPECT_LE (colourDistance (picture.at (centre.x + c.radius - 1.5, centre.y), kHeatLow),
		           kFillTolerance)
		    << c.stripHeight;
		EXPECT_LE (colourDistance (picture.at (centre.x + c.radius + 1.5, centre.y), kPanelFill),
		           kFillTolerance)
		    << c.stripHeight;
	}
}

INSTANTIATE_TEST_SUITE_P (Scales, DotMeterDrawing, ::testing::Values (1.0, 2.0));

TEST (MeterCopies, keepTheirLevels)
{
	DotMeter dots (kDotRect, 116, "FX LEVEL");
	dots.setLevel (1.f);
	auto dotsCopy = owned (static_cast<DotMeter*> (dots.newCopy ()));
	EXPECT_FLOAT_EQ (dotsCopy->getDisplayLevel (), 0.6f);
	EXPECT_FALSE (dotsCopy->getMouseEnabled ());

	auto level = editorMeter ();
	level.setRightLevel (1.f);
	auto levelCopy = owned (static_cast<LevelMeter*> (level.newCopy ()));
	EXPECT_FLOAT_EQ (levelCopy->getRightLevel (), 0.7f);

	GainReductionMeter needle (kNeedleRect, 108, 20.f);
	needle.setLevel (1.f);
	auto needleCopy = owned (static_cast<GainReductionMeter*> (needle.newCopy ()));
	EXPECT_FLOAT_EQ (needleCopy->getDisplayLevel (), 0.35f);
	EXPECT_EQ (needleCopy->getTag (), 108);
}

} // namespace
} // namespace BrakTest
