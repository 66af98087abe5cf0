// The shared palette functions, text writer, heat bar, shadow and fonts.

#include "rendering.h"

#include "controls/drawing.h"
#include "controls/fonts.h"
#include "controls/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace BrakTest {
namespace {

using namespace VSTGUI;
using namespace BrakCompressorProVST;

TEST (HeatColour, rampStopsAndTruncatedInBetween)
{
	struct Case
	{
		double x;
		CColor expected;
	};
	const Case cases[] = {
	    {-1, kHeatLow},
	    {0, kHeatLow},
	    {0.25, CColor (218, 142, 82, 255)}, // 206 + 12, 186 - 44, 150 - 68
	    {0.5, kHeatMid},
	    {0.75, CColor (190, 53, 10, 255)}, // 230 - 40, 98 - 45, 14 - 4
	    {1, kHeatHigh},
	    {2, kHeatHigh},
	};
	for (const auto& c : cases)
		EXPECT_EQ (heatColour (c.x), c.expected) << c.x;
}

TEST (LerpColour, truncatesClampsAndIsOpaque)
{
	const CColor black (0, 0, 0, 0);
	const CColor grey (3, 3, 3, 7);
	EXPECT_EQ (lerpColour (black, grey, 0.5), CColor (1, 1, 1, 255)); // 1.5 truncated
	EXPECT_EQ (lerpColour (grey, black, 0.5), CColor (1, 1, 1, 255));
	EXPECT_EQ (lerpColour (black, grey, 2.0), CColor (3, 3, 3, 255));
	EXPECT_EQ (lerpColour (black, grey, -1.0), CColor (0, 0, 0, 255));
	EXPECT_EQ (lerpColour (kHeatLow, kHeatMid, 0.0), kHeatLow);
	EXPECT_EQ (lerpColour (kHeatLow, kHeatMid, 1.0), kHeatMid);
}

TEST (SpacedText, startPositions)
{
	const CRect rect (10, 0, 110, 20);
	struct Case
	{
		int alignment;
		double total;
		double start;
	};
	const Case cases[] = {
	    {kLeftText, 40, 10},
	    {kCenterText, 40, 40},
	    {kRightText, 40, 70},
	    {7, 40, 10}, // anything else: left
	    // Wider than the rectangle: never left of it, whatever the alignment.
	    {kLeftText, 150, 10},
	    {kCenterText, 150, 10},
	    {kRightText, 150, 10},
	};
	for (const auto& c : cases)
		EXPECT_DOUBLE_EQ (spacedTextStart (rect, c.alignment, c.total), c.start)
		    << c.alignment << " " << c.total;
}

class SpacedTextDrawing : public ::testing::TestWithParam<double>
{
protected:
	const CRect rect{10, 10, 130, 30};

	Picture draw (const char* text, int alignment, double spacing, const CRect& where) const
	{
		Picture picture (CPoint (200, 40), GetParam ());
		picture.paint (
		    [&] (CDrawContext* context)
		    { drawSpacedText (context, text, where, alignment, kCream, labelFont (), spacing); });
		return picture;
	}
	Picture draw (const char* text, int alignment, double spacing) const
	{
		return draw (text, alignment, spacing, rect);
	}
	// Leftmost and rightmost columns with ink, in view coordinates (-1 when none).
	static std::pair<double, double> inkColumns (const Picture& picture)
	{
		double first = -1;
		double last = -1;
		const double step = 1 / picture.scale ();
		for (double x = 0; x < picture.size ().x; x += step)
			for (double y = 0; y < picture.size ().y; y += step)
				if (colourDistance (picture.at (x, y), kCanvas) > 0)
				{
					if (first < 0)
						first = x;
					last = x;
					break;
				}
		return {first, last};
	}
	static int differences (const Picture& a, const Picture& b)
	{
		int count = 0;
		const double step = 1 / a.scale ();
		for (double y = 0; y < a.size ().y; y += step)
			for (double x = 0; x < a.size ().x; x += step)
				count += a.at (x, y) != b.at (x, y);
		return count;
	}
};

TEST_P (SpacedTextDrawing, emptyTextDrawsNothing)
{
	EXPECT_EQ (inkColumns (draw ("", kCenterText, 3)).first, -1);
}

TEST_P (SpacedTextDrawing, spacingGoesOnlyBetweenCharacters)
{
	// Left-aligned, the first character stays put and the last moves by 10 per gap.
	const auto tight = inkColumns (draw ("GAIN", kLeftText, 0));
	const auto wide = inkColumns (draw ("GAIN", kLeftText, 10));
	EXPECT_DOUBLE_EQ (wide.first, tight.first);
	EXPECT_DOUBLE_EQ (wide.second, tight.second + 30);
	// One character has no gap: spacing changes nothing, even centred.
	EXPECT_EQ (differences (draw ("G", kCenterText, 0), draw ("G", kCenterText, 25)), 0);
}

TEST_P (SpacedTextDrawing, textWiderThanItsRectangleStartsAtItsLeftEdge)
{
	const CRect narrow (40, 10, 60, 30);
	const auto left = draw ("OVERSAMPLE", kLeftText, 1, narrow);
	EXPECT_EQ (differences (left, draw ("OVERSAMPLE", kCenterText, 1, narrow)), 0);
	EXPECT_EQ (differences (left, draw ("OVERSAMPLE", kRightText, 1, narrow)), 0);
	// "O" has a side bearing of a pixel or two at 12 points.
	const auto ink = inkColumns (left);
	EXPECT_GE (ink.first, narrow.left);
	EXPECT_LE (ink.first, narrow.left + 2);
	EXPECT_GT (ink.second, narrow.right + 40); // runs out on the right
}

TEST_P (SpacedTextDrawing, centredAndRightAligned)
{
	// The ink of a centred text has its middle near the rectangle's middle (70), within
	// the side bearings of the first and last glyph.
	const auto centred = inkColumns (draw ("HOH", kCenterText, 4));
	EXPECT_NEAR ((centred.first + centred.second) / 2, 70, 1.5);
	const auto right = inkColumns (draw ("HOH", kRightText, 4));
	EXPECT_LE (right.second, rect.right);
	EXPECT_GE (right.second, rect.right - 3);
}

INSTANTIATE_TEST_SUITE_P (Scales, SpacedTextDrawing, ::testing::Values (1.0, 2.0));

TEST (HeatBar, sliceCounts)
{
	struct Case
	{
		float fill;
		int slices;
	};
	const Case cases[] = {
	    {0.f, 0},    {0.0005f, 0}, {0.0089f, 0}, // 0.0089 * 56 + 0.5 = 0.998
	    {0.009f, 1}, {0.25f, 14},  {0.5f, 28},
	    {1.f, 56},   {1.1f, 62}, // not clamped here; the level meter clamps its input
	};
	for (const auto& c : cases)
		EXPECT_EQ (heatBarSliceCount (c.fill), c.slices) << c.fill;
}

class HeatBarDrawing : public ::testing::TestWithParam<double>
{
protected:
	// A bar of 28 by 112 at (10, 10): slices of exactly 2 pixels.
	const CRect bar{10, 10, 38, 122};
	Picture picture{CPoint (50, 130), GetParam ()};

	void paint (float fill, float heatStartDb, float heatEndDb)
	{
		picture.paint (
		    [&] (CDrawContext* context) {
			    drawHeatBar (context, bar, bar.getHeight (), fill, -60.f, 6.f, heatStartDb,
			                 heatEndDb);
		    });
	}
};

TEST_P (HeatBarDrawing, nothingAtOrBelowTheThreshold)
{
	paint (0.0005f, -10.f, 6.f);
	int inked = 0;
	picture.forEach (bar, [&] (const CColor& c) { inked += colourDistance (c, kCanvas) > 0; });
	EXPECT_EQ (inked, 0);
}

TEST_P (HeatBarDrawing, slicesAreInsetAndGrowFromTheBottom)
{
	paint (0.5f, -10.f, 6.f); // 28 slices: the lower 56 pixels
	// Slices 1 pixel in from each side; all lower slices are kHeatLow on this scale.
	EXPECT_LE (colourDistance (picture.at (11.5, 121), kHeatLow), 1);
	EXPECT_LE (colourDistance (picture.at (36.5, 121), kHeatLow), 1);
	EXPECT_LE (colourDistance (picture.at (10.5, 121), kCanvas), 1);
	EXPECT_LE (colourDistance (picture.at (37.5, 121), kCanvas), 1);
	EXPECT_LE (colourDistance (picture.at (24, 67), kHeatLow), 1); // top slice 65.5 .. 68
	EXPECT_LE (colourDistance (picture.at (24, 64), kCanvas), 1);
}

TEST_P (HeatBarDrawing, equalHeatBoundsDrawTheWholeBarLow)
{
	paint (1.f, 0.f, 0.f);
	for (int i = 0; i < 56; ++i)
		EXPECT_LE (colourDistance (picture.at (24, 122 - 2 * i - 1), kHeatLow), 1) << i;
}

INSTANTIATE_TEST_SUITE_P (Scales, HeatBarDrawing, ::testing::Values (1.0, 2.0));

TEST (SoftShadow, darkestNextToThePanelAndGoneAfterEightPixels)
{
	Picture picture (CPoint (100, 100), 1);
	picture.paint (
	    [] (CDrawContext* context)
	    {
		    context->setFillColor (CColor (255, 255, 255, 255));
		    context->drawRect (CRect (0, 0, 100, 100), kDrawFilled);
		    drawSoftShadow (context, CRect (30, 30, 70, 70), 4);
	    });
	// White under 4, 3, 2, 1 and 0 layers of black at alpha 64, 48, 32 and 16 (outermost
	// 16); each layer rounds once to 8 bits, so 2 units.
	struct Case
	{
		double distance;
		double expected;
	};
	const double l16 = 1 - 16 / 255.0, l32 = 1 - 32 / 255.0, l48 = 1 - 48 / 255.0,
	             l64 = 1 - 64 / 255.0;
	const Case cases[] = {
	    {0.5, 255 * l16 * l32 * l48 * l64},
	    {2.5, 255 * l16 * l32 * l48},
	    {4.5, 255 * l16 * l32},
	    {6.5, 255 * l16},
	    {8.5, 255},
	};
	for (const auto& c : cases)
	{
		const CColor right = picture.at (70 + c.distance, 50);
		const CColor above = picture.at (50, 30 - c.distance);
		EXPECT_NEAR (right.green, c.expected, 2) << c.distance;
		EXPECT_NEAR (above.green, c.expected, 2) << c.distance;
	}
}

TEST (Fonts, createdOnceAndShared)
{
	struct Case
	{
		CFontDesc* (*accessor) ();
		double size;
		int32_t style;
	};
	const Case cases[] = {{labelFont, 12, kBoldFace},
	                      {valueFont, 13, kBoldFace},
	                      {tickFont, 9, kBoldFace},
	                      {captionFont, 9, kNormalFace}};
	for (const auto& c : cases)
	{
		CFontDesc* font = c.accessor ();
		ASSERT_NE (font, nullptr);
		EXPECT_EQ (c.accessor (), font);
		EXPECT_STREQ (font->getName ().data (), "Georgia");
		EXPECT_EQ (font->getSize (), c.size);
		EXPECT_EQ (font->getStyle (), c.style);
	}
}

} // namespace
} // namespace BrakTest
