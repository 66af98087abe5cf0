#include "recordinglistener.h"
#include "rendering.h"

#include "controls/drawing.h"
#include "controls/fonts.h"
#include "controls/goldknob.h"
#include "controls/palette.h"

#include "vstgui/lib/events.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BrakTest {
namespace {

using namespace VSTGUI;
using namespace BrakCompressorProVST;

const char* const kRatioLabels[] = {"1:1", "1.5:1", "2:1",  "3:1",  "4:1",  "6:1",
                                    "8:1", "10:1",  "15:1", "20:1", "Inf:1"};

// A knob of the editor's gain row: 140 by 140 at (20, 20), diameter 84. Its geometry:
// centre (90, 62), body radius 37, arc radius 31, value text band 103..117.
const CRect kKnobRect (20, 20, 160, 160);
constexpr double kDiameter = 84;
const CPoint kCentre (90, 62);
constexpr double kBodyRadius = 37;
constexpr double kArcRadius = 31;
const CPoint kPictureSize (180, 180);

CPoint polar (double radius, double degrees)
{
	const double a = degrees * M_PI / 180.0;
	return CPoint (kCentre.x + radius * std::cos (a), kCentre.y + radius * std::sin (a));
}

SharedPointer<GoldKnob> gainKnob (IControlListener* listener = nullptr)
{
	return makeOwned<GoldKnob> (kKnobRect, kDiameter, listener, 100, -24.f, 24.f, 0.f, "INPUT GAIN",
	                            0, nullptr, " dB", 1, false);
}

SharedPointer<GoldKnob> ratioKnob (IControlListener* listener = nullptr,
                                   const char* const* labels = kRatioLabels)
{
	return makeOwned<GoldKnob> (kKnobRect, kDiameter, listener, 102, 0.f, 10.f, 2.f, "RATIO", 11,
	                            labels, "", 1, false);
}

SharedPointer<GoldKnob> crossoverKnob (IControlListener* listener = nullptr)
{
	return makeOwned<GoldKnob> (kKnobRect, kDiameter, listener, 115, 10.f, 1000.f, 80.f,
	                            "CROSSOVER", 0, nullptr, " Hz", 0, true);
}

// ---------------------------------------------------------------------------------------
// Mapping between value and position

TEST (GoldKnobMapping, linearAndLogarithmicPositions)
{
	struct Case
	{
		float minimum, maximum, value;
		bool logarithmic;
		float position;
	};
	const Case cases[] = {
	    {-24.f, 24.f, -24.f, false, 0.f}, {-24.f, 24.f, 0.f, false, 0.5f},
	    {-24.f, 24.f, 24.f, false, 1.f},  {10.f, 1000.f, 100.f, true, 0.5f},
	    {10.f, 1000.f, 10.f, true, 0.f},  {10.f, 1000.f, 1000.f, true, 1.f},
	    {5.f, 5.f, 5.f, false, 0.f}, // empty range: position 0 everywhere
	    {5.f, 5.f, 5.f, true, 0.f},
	};
	for (const auto& c : cases)
	{
		auto knob = makeOwned<GoldKnob> (kKnobRect, kDiameter, nullptr, 1, c.minimum, c.maximum,
		                                 c.value, "T", 0, nullptr, "", 1, c.logarithmic);
		// Single-precision logarithms: a few units in the last place.
		EXPECT_NEAR (knob->valueToPosition (), c.position, 1e-6)
		    << c.minimum << " .. " << c.maximum << " at " << c.value;
		EXPECT_NEAR (knob->positionToValue (c.position), c.value, std::abs (c.value) * 1e-6)
		    << c.minimum << " .. " << c.maximum << " at " << c.value;
	}
}

TEST (GoldKnobMapping, logarithmicNeedsPositiveMinimum)
{
	auto knob = makeOwned<GoldKnob> (kKnobRect, kDiameter, nullptr, 1, 0.f, 100.f, 50.f, "T", 0,
	                                 nullptr, "", 0, true);
	EXPECT_FALSE (knob->isLogarithmic ());
	EXPECT_FLOAT_EQ (knob->valueToPosition (), 0.5f);
	EXPECT_TRUE (crossoverKnob ()->isLogarithmic ());
}

TEST (GoldKnobMapping, constructionClampsTheDefault)
{
	auto knob = makeOwned<GoldKnob> (kKnobRect, kDiameter, nullptr, 1, 0.f, 10.f, 20.f, "T", 0,
	                                 nullptr, "", 0, false);
	EXPECT_FLOAT_EQ (knob->getValue (), 10.f);
	EXPECT_FLOAT_EQ (knob->getDefaultValue (), 20.f);
}

TEST (GoldKnobText, numbersAndStepLabels)
{
	auto gain = gainKnob ();
	gain->setValue (-24.f);
	EXPECT_EQ (gain->valueText (), "-24.0 dB");
	gain->setValue (0.f);
	EXPECT_EQ (gain->valueText (), "0.0 dB");

	auto ratio = ratioKnob ();
	ratio->setValue (2.f); // position 0.2, label index 2
	EXPECT_EQ (ratio->valueText (), "2:1");
	ratio->setValue (10.f);
	EXPECT_EQ (ratio->valueText (), "Inf:1");

	// Steps without labels show the number.
	EXPECT_EQ (ratioKnob (nullptr, nullptr)->valueText (), "2.0");

	// The text is cut at 31 characters.
	auto wide = makeOwned<GoldKnob> (kKnobRect, kDiameter, nullptr, 1, 0.f, 1.f, 0.5f, "T", 0,
	                                 nullptr, " units of a very long and winding name", 3, false);
	EXPECT_EQ (wide->valueText (), std::string ("0.500 units of a very long and winding name", 31));
}

// ---------------------------------------------------------------------------------------
// Drawing

class GoldKnobDrawing : public ::testing::TestWithParam<double>
{
protected:
	Picture picture{kPictureSize, GetParam ()};

	// What covers the point on the circle of the given radius at the given angle: the
	// nearest of the colours that can meet there. Anti-aliased edges blend a line with the
	// body; the nearest colour is the one that covers most of the pixel.
	CColor onCircle (double radius, double degrees, std::initializer_list<CColor> candidates) const
	{
		const CPoint p = polar (radius, degrees);
		return nearestOf (picture.at (p.x, p.y), candidates);
	}
};

TEST_P (GoldKnobDrawing, pointerAndArcAtTheMinimum)
{
	auto knob = gainKnob ();
	knob->setValue (-24.f);
	picture.paint (*knob);

	// Pointer radii 0.3 * 37 = 11.1 to 29: sampled at 20.
	EXPECT_EQ (onCircle (20, 135, {kCream, kPanelFill}), kCream);
	EXPECT_EQ (onCircle (20, 45, {kCream, kPanelFill}), kPanelFill);
	EXPECT_EQ (onCircle (20, 270, {kCream, kPanelFill}), kPanelFill);
	// No value arc: the whole track is kTrack.
	for (double degrees : {150.0, 180.0, 270.0, 360.0, 400.0})
		EXPECT_EQ (onCircle (kArcRadius, degrees, {kGold, kTrack, kPanelFill}), kTrack) << degrees;
	// Nothing of the arc below the centre, between the track's ends.
	EXPECT_EQ (onCircle (kArcRadius, 90, {kGold, kTrack, kPanelFill}), kPanelFill);
}

TEST_P (GoldKnobDrawing, pointerAndArcAtTheMaximum)
{
	auto knob = gainKnob ();
	knob->setValue (24.f);
	picture.paint (*knob);

	EXPECT_EQ (onCircle (20, 45, {kCream, kPanelFill}), kCream);
	EXPECT_EQ (onCircle (20, 135, {kCream, kPanelFill}), kPanelFill);
	for (double degrees : {150.0, 180.0, 270.0, 360.0, 400.0})
		EXPECT_EQ (onCircle (kArcRadius, degrees, {kGold, kTrack, kPanelFill}), kGold) << degrees;
}

TEST_P (GoldKnobDrawing, valueArcEndsAtThePointer)
{
	auto knob = gainKnob ();
	knob->setValue (0.f); // position 0.5: pointer straight up at 270 degrees
	picture.paint (*knob);

	EXPECT_EQ (onCircle (20, 270, {kCream, kPanelFill}), kCream);
	EXPECT_EQ (onCircle (kArcRadius, 200, {kGold, kTrack, kPanelFill}), kGold);
	EXPECT_EQ (onCircle (kArcRadius, 340, {kGold, kTrack, kPanelFill}), kTrack);
}

TEST_P (GoldKnobDrawing, logarithmicKnobPutsTheGeometricMiddleStraightUp)
{
	auto knob = crossoverKnob ();
	knob->setValue (100.f);
	picture.paint (*knob);

	EXPECT_EQ (onCircle (20, 270, {kCream, kPanelFill}), kCream);
	EXPECT_EQ (onCircle (20, 250, {kCream, kPanelFill}), kPanelFill);
	EXPECT_EQ (onCircle (20, 290, {kCream, kPanelFill}), kPanelFill);
}

TEST_P (GoldKnobDrawing, bodyAndCentreDot)
{
	auto knob = gainKnob ();
	knob->setValue (24.f);
	picture.paint (*knob);

	// Opaque fills away from any edge: exact up to 8-bit compositing (1 unit).
	EXPECT_LE (colourDistance (picture.at (polar (20, 200).x, polar (20, 200).y), kPanelFill), 1);
	EXPECT_LE (colourDistance (picture.at (kCentre.x, kCentre.y), kBronze), 1);
	// Outside the body and its ticks: the canvas.
	EXPECT_LE (colourDistance (picture.at (polar (46, 200).x, polar (46, 200).y), kCanvas), 1);
}

TEST_P (GoldKnobDrawing, ticksOnlyOnSteppedKnobsGoldAtTheEnds)
{
	auto stepped = ratioKnob ();
	picture.paint (*stepped);
	// Tick i of 11 at 135 + 27 i degrees, from radius 39 to 43: its best-covered pixel. A
	// bronze pixel is never redder than kBronze itself; a gold tick's best pixel (one
	// pixel wide at 1x, two at 2x) is at least half covered and so redder than that.
	const auto reddest = [&] (int i)
	{
		const CPoint p = polar (kBodyRadius + 4, 135 + 27.0 * i);
		int red = 0;
		picture.forEach (CRect (p.x - 1, p.y - 1, p.x + 1, p.y + 1),
		                 [&] (const CColor& c) { red = std::max<int> (red, c.red); });
		return red;
	};
	EXPECT_GT (reddest (0), kBronze.red);
	EXPECT_GT (reddest (10), kBronze.red);
	for (int i = 1; i < 10; ++i)
	{
		EXPECT_LE (reddest (i), kBronze.red + 1) << "tick " << i;
		EXPECT_GT (reddest (i), (kBronze.red + kCanvas.red) / 2) << "tick " << i;
	}

	// A continuous knob has no ticks.
	auto continuous = gainKnob ();
	picture.paint (*continuous);
	for (int i = 0; i <= 10; ++i)
	{
		const CPoint p = polar (kBodyRadius + 4, 135 + 27.0 * i);
		EXPECT_LE (colourDistance (picture.at (p.x, p.y), kCanvas), 1) << "tick " << i;
	}
}

// The value text and the title drawn by the knob are exactly those strings, in their bands:
// compared with the same strings drawn on their own.
TEST_P (GoldKnobDrawing, valueTextAndTitleBands)
{
	const CRect valueBand (kKnobRect.left, kCentre.y + kBodyRadius + 4, kKnobRect.right,
	                       kCentre.y + kBodyRadius + 18);
	const CRect titleBand (kKnobRect.left, kCentre.y + kBodyRadius + 19, kKnobRect.right,
	                       kCentre.y + kBodyRadius + 33);

	struct Case
	{
		SharedPointer<GoldKnob> knob;
		float value;
		const char* text;
		const char* title;
	};
	const Case cases[] = {
	    {ratioKnob (), 3.f, "3:1", "RATIO"},
	    {ratioKnob (nullptr, nullptr), 3.f, "3.0", "RATIO"},
	    {gainKnob (), -24.f, "-24.0 dB", "INPUT GAIN"},
	    {crossoverKnob (), 80.f, "80 Hz", "CROSSOVER"},
	};
	for (const auto& c : cases)
	{
		c.knob->setValue (c.value);
		picture.paint (*c.knob);

		Picture reference (kPictureSize, GetParam ());
		reference.paint (
		    [&] (CDrawContext* context)
		    {
			    context->setFont (valueFont ());
			    context->setFontColor (kCream);
			    context->drawString (c.text, valueBand, kCenterText, true);
		    });
		Picture referenceTitle (kPictureSize, GetParam ());
		referenceTitle.paint (
		    [&] (CDrawContext* context) {
			    drawSpacedText (context, c.title, titleBand, kCenterText, kLabel, labelFont (),
			                    1.0);
		    });

		int valueDifferences = 0;
		int titleDifferences = 0;
		for (double y = valueBand.top; y < valueBand.bottom; y += 1 / GetParam ())
			for (double x = valueBand.left; x < valueBand.right; x += 1 / GetParam ())
			{
				valueDifferences += picture.at (x, y) != reference.at (x, y);
				titleDifferences += picture.at (x, y + 15) != referenceTitle.at (x, y + 15);
			}
		EXPECT_EQ (valueDifferences, 0) << c.text;
		EXPECT_EQ (titleDifferences, 0) << c.title;
	}
}

INSTANTIATE_TEST_SUITE_P (Scales, GoldKnobDrawing, ::testing::Values (1.0, 2.0));

// ---------------------------------------------------------------------------------------
// Mouse and wheel

struct GoldKnobMouse : ::testing::Test
{
	RecordingListener listener;

	CMouseEventResult down (GoldKnob& knob, double y, int32_t buttons = kLButton)
	{
		CPoint where (90, y);
		return knob.onMouseDown (where, CButtonState (buttons));
	}
	CMouseEventResult move (GoldKnob& knob, double y, double x = 90)
	{
		CPoint where (x, y);
		return knob.onMouseMoved (where, CButtonState (kLButton));
	}
	CMouseEventResult up (GoldKnob& knob, double y)
	{
		CPoint where (90, y);
		return knob.onMouseUp (where, CButtonState (kLButton));
	}
	void wheel (GoldKnob& knob, double deltaY, double deltaX = 0)
	{
		MouseWheelEvent event;
		event.mousePosition = CPoint (90, 60);
		event.deltaY = deltaY;
		event.deltaX = deltaX;
		knob.onMouseWheelEvent (event);
		EXPECT_TRUE (static_cast<bool> (event.consumed));
	}
};

TEST_F (GoldKnobMouse, dragFromTheStartPositionIsOneEdit)
{
	auto knob = gainKnob (&listener);
	EXPECT_EQ (down (*knob, 100), kMouseEventHandled);
	EXPECT_TRUE (knob->isDragging ());
	EXPECT_EQ (move (*knob, 60), kMouseEventHandled); // 40 pixels up: +0.2 of the range
	EXPECT_FLOAT_EQ (knob->getValue (), 9.6f);
	EXPECT_EQ (move (*knob, 60, 400), kMouseEventHandled); // sideways changes nothing
	EXPECT_EQ (up (*knob, 60), kMouseEventHandled);
	EXPECT_FALSE (knob->isDragging ());
	EXPECT_EQ (listener.events, (Events{"begin", "value", "end"}));
	EXPECT_FLOAT_EQ (listener.values[0], 9.6f);
}

TEST_F (GoldKnobMouse, twoHundredPixelsCoverTheRange)
{
	auto knob = gainKnob (&listener);
	knob->setValue (-24.f);
	down (*knob, 300);
	move (*knob, 100);
	EXPECT_FLOAT_EQ (knob->getValue (), 24.f);
	move (*knob, 400); // 100 below the start: clamped at the minimum
	EXPECT_FLOAT_EQ (knob->getValue (), -24.f);
	up (*knob, 400);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "value", "end"}));
}

TEST_F (GoldKnobMouse, positionsCountFromTheStartOfTheDragNotTheLastEvent)
{
	auto knob = gainKnob (&listener);
	knob->setValue (knob->positionToValue (0.3f));
	down (*knob, 400);
	move (*knob, 100); // 300 up: 0.3 + 1.5, clamped to 1
	EXPECT_FLOAT_EQ (knob->getValue (), 24.f);
	move (*knob, 200); // back down 100: 0.3 + 1.0, still clamped; no new value
	EXPECT_FLOAT_EQ (knob->getValue (), 24.f);
	move (*knob, 259); // 141 above the start: 1.005, still the maximum
	EXPECT_FLOAT_EQ (knob->getValue (), 24.f);
	EXPECT_EQ (listener.values.size (), 1u);
	move (*knob, 261); // 139 above: 0.995
	// The position is computed in single precision: a few units in the last place.
	EXPECT_NEAR (knob->valueToPosition (), 0.995f, 1e-6);
	up (*knob, 261);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "value", "end"}));
}

TEST_F (GoldKnobMouse, steppedDragSnapsToWholeSteps)
{
	auto knob = ratioKnob (&listener); // value 2 of 0 .. 10 in 11 steps
	down (*knob, 300);
	move (*knob, 293); // +0.035: 2.35 rounds to step 2, no change, nothing reported
	EXPECT_FLOAT_EQ (knob->getValue (), 2.f);
	EXPECT_EQ (listener.values.size (), 0u);
	move (*knob, 289); // +0.055: 2.55 rounds to 3
	EXPECT_FLOAT_EQ (knob->getValue (), 3.f);
	move (*knob, 0); // far up: the last step
	EXPECT_FLOAT_EQ (knob->getValue (), 10.f);
	up (*knob, 0);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "value", "end"}));
}

TEST_F (GoldKnobMouse, steppedLogarithmicDragUsesEqualValueSteps)
{
	auto knob = makeOwned<GoldKnob> (kKnobRect, kDiameter, &listener, 1, 10.f, 1000.f, 10.f, "T", 3,
	                                 nullptr, "", 0, true);
	down (*knob, 300);
	move (*knob, 200); // position 0.5: the middle step, 505 (not the geometric 100)
	EXPECT_FLOAT_EQ (knob->getValue (), 505.f);
	up (*knob, 200);
}

TEST_F (GoldKnobMouse, wheelStepsOnLinearSteppedAndLogarithmicKnobs)
{
	auto linear = gainKnob (&listener);
	wheel (*linear, 1);
	EXPECT_FLOAT_EQ (linear->getValue (), 0.96f); // 2 % of 48
	wheel (*linear, -3);                          // one step whatever the distance
	wheel (*linear, -0.1);
	EXPECT_FLOAT_EQ (linear->getValue (), -0.96f);
	EXPECT_EQ (listener.events,
	           (Events{"begin", "value", "end", "begin", "value", "end", "begin", "value", "end"}));

	auto stepped = ratioKnob ();
	wheel (*stepped, 1);
	EXPECT_FLOAT_EQ (stepped->getValue (), 3.f);
	wheel (*stepped, -1);
	wheel (*stepped, -1);
	EXPECT_FLOAT_EQ (stepped->getValue (), 1.f);

	auto logarithmic = crossoverKnob ();
	logarithmic->setValue (100.f);
	wheel (*logarithmic, 1); // position 0.52: 10^(1 + 2 * 0.52)
	EXPECT_NEAR (logarithmic->getValue (), std::pow (10.0, 2.04), 1e-3);
}

TEST_F (GoldKnobMouse, wheelClampsAndCountsOnlyTheVerticalDelta)
{
	auto knob = gainKnob (&listener);
	knob->setValue (24.f);
	wheel (*knob, 1);
	EXPECT_FLOAT_EQ (knob->getValue (), 24.f);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "end"})); // still a full edit

	// A purely horizontal scroll has no vertical delta and counts as a step down.
	wheel (*knob, 0, 5);
	EXPECT_FLOAT_EQ (knob->getValue (), 23.04f);

	auto empty = makeOwned<GoldKnob> (kKnobRect, kDiameter, nullptr, 1, 5.f, 5.f, 5.f, "T", 0,
	                                  nullptr, "", 0, false);
	wheel (*empty, 1);
	EXPECT_FLOAT_EQ (empty->getValue (), 5.f);
}

TEST_F (GoldKnobMouse, doubleClickRestoresTheConstructorDefault)
{
	auto knob = gainKnob (&listener);
	knob->setDefaultValue (12.f); // what the owner sets afterwards does not count
	knob->setValue (-7.f);
	EXPECT_EQ (down (*knob, 100, kLButton | kDoubleClick), kMouseEventHandled);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.f);
	EXPECT_FALSE (knob->isDragging ());
	EXPECT_EQ (listener.events, (Events{"begin", "value", "end"}));
}

TEST_F (GoldKnobMouse, doubleClickThroughTheEventPath)
{
	auto knob = gainKnob (&listener);
	knob->setValue (-7.f);
	MouseDownEvent event (CPoint (90, 100), MouseButton::Left);
	event.clickCount = 2;
	knob->dispatchEvent (event);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.f);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "end"}));
}

TEST_F (GoldKnobMouse, onlyTheLeftButtonAloneIsHandled)
{
	auto knob = gainKnob (&listener);
	for (int32_t buttons :
	     {int32_t (kRButton), int32_t (kMButton), int32_t (kButton4), int32_t (kButton5),
	      int32_t (kLButton | kRButton), int32_t (kRButton | kDoubleClick)})
	{
		EXPECT_EQ (down (*knob, 100, buttons), kMouseEventNotHandled) << buttons;
		EXPECT_FALSE (knob->isDragging ());
	}
	EXPECT_TRUE (listener.events.empty ());
	// Modifier keys play no part.
	EXPECT_EQ (down (*knob, 100, kLButton | kShift | kControl), kMouseEventHandled);
	EXPECT_TRUE (knob->isDragging ());
}

TEST_F (GoldKnobMouse, movesAndReleasesWithoutADrag)
{
	auto knob = gainKnob (&listener);
	EXPECT_EQ (move (*knob, 10), kMouseEventNotHandled);
	EXPECT_EQ (up (*knob, 10), kMouseEventHandled);
	EXPECT_TRUE (listener.events.empty ());
	EXPECT_FLOAT_EQ (knob->getValue (), 0.f);
}

// A host that loses the mouse mid-drag (a window grab, a focus change) cancels tracking
// instead of sending a mouse-up: the drag ends and its edit is closed.
TEST_F (GoldKnobMouse, cancelledDragRestoresTheValueAndClosesItsEdit)
{
	auto knob = gainKnob (&listener);
	const float before = knob->getValue ();
	down (*knob, 100);
	move (*knob, 80);
	ASSERT_NE (knob->getValue (), before);
	EXPECT_EQ (knob->onMouseCancel (), kMouseEventHandled);
	EXPECT_FALSE (knob->isDragging ());
	// the value from before the drag, reported inside the same edit
	EXPECT_EQ (knob->getValue (), before);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "value", "end"}));
	EXPECT_EQ (listener.values.back (), before);
	// A late mouse-up or move does not close or change anything again.
	up (*knob, 80);
	EXPECT_EQ (move (*knob, 0), kMouseEventNotHandled);
	EXPECT_EQ (listener.openEdits (), 0);
	EXPECT_EQ (listener.events.size (), 4u);
	EXPECT_EQ (knob->getValue (), before);

	// The same through the event path; without a drag a cancel does nothing.
	listener.clear ();
	MouseCancelEvent idle;
	knob->dispatchEvent (idle);
	EXPECT_TRUE (listener.events.empty ());
	down (*knob, 100);
	MouseCancelEvent cancel;
	knob->dispatchEvent (cancel);
	EXPECT_EQ (listener.events, (Events{"begin", "end"}));
}

TEST_F (GoldKnobMouse, copyKeepsSettingsAndDragState)
{
	auto knob = crossoverKnob (&listener);
	down (*knob, 100);
	auto copy = owned (static_cast<GoldKnob*> (knob->newCopy ()));
	EXPECT_TRUE (copy->isDragging ());
	EXPECT_TRUE (copy->isLogarithmic ());
	EXPECT_FLOAT_EQ (copy->getValue (), 80.f);
	EXPECT_EQ (copy->valueText (), "80 Hz");
	CPoint where (90, 60);
	copy->onMouseMoved (where, CButtonState (kLButton)); // moves from the copied start
	EXPECT_NEAR (copy->valueToPosition (), knob->valueToPosition () + 0.2f, 1e-6);
	up (*knob, 100);
}

} // namespace
} // namespace BrakTest
