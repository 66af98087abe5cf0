/*
 * Tests an on/off switch with a title below, by its pixels and by its response to clicks. The
 * drawing tests paint it at 1x and 2x, then sample the two thumb positions and compare the title
 * with a reference in the colour expected for that state. The mouse tests press once per click and
 * check the value together with the edits recorded by the listener. A view starts at value 0
 * whatever its default, so tests that need another state set it first.
 */
#include "recordinglistener.h"
#include "rendering.h"

#include "controls/drawing.h"
#include "controls/fonts.h"
#include "controls/goldswitch.h"
#include "controls/palette.h"

#include <gtest/gtest.h>

namespace BrakTest {
namespace {

using namespace VSTGUI;
using namespace BrakCompressorProVST;

// A switch of the drive section: 150 by 35 at (20, 20). Track (75, 20, 115, 38); thumb off
// centred at (84, 29), on at (104, 29); title band (20, 41, 170, 55).
const CRect kSwitchRect (20, 20, 170, 55);
// The track is 40 wide and centred in the view: (20 + 170) / 2 = 95, so 75 to 115. Each thumb
// centre lies 9 in from its end, giving 84 and 104.
const CPoint kThumbOff (84, 29);
const CPoint kThumbOn (104, 29);
const CRect kTitleBand (20, 41, 170, 55);
const CPoint kPictureSize (190, 70);
// Opaque fills away from any edge: exact up to 8-bit compositing (1 unit).
constexpr int kFillTolerance = 1;

SharedPointer<GoldSwitch> overdrive (IControlListener* listener = nullptr)
{
	return makeOwned<GoldSwitch> (kSwitchRect, listener, 109, "OVERDRIVE", false);
}

class GoldSwitchDrawing : public ::testing::TestWithParam<double>
{
protected:
	Picture picture{kPictureSize, GetParam ()};

	// Counts the title pixels that differ from the same text drawn alone in the given colour. The
	// picture must already hold the painted switch. Zero confirms text, position and colour at
	// once.
	int titleDifferences (const CColor& colour) const
	{
		Picture reference (kPictureSize, GetParam ());
		reference.paint (
		    [&] (CDrawContext* context) {
			    drawSpacedText (context, "OVERDRIVE", kTitleBand, kCenterText, colour, labelFont (),
			                    1.0);
		    });
		int differences = 0;
		for (double y = kTitleBand.top; y < kTitleBand.bottom; y += 1 / GetParam ())
			for (double x = kTitleBand.left; x < kTitleBand.right; x += 1 / GetParam ())
				differences += picture.at (x, y) != reference.at (x, y);
		return differences;
	}
};

TEST_P (GoldSwitchDrawing, offAndExactlyHalfAreDrawnOff)
{
	// Exactly 0.5 belongs to the off side, so it must look the same as 0: thumb at the left, plain
	// track at the right, title in kLabel.
	for (float value : {0.f, 0.5f})
	{
		auto view = overdrive ();
		view->setValue (value);
		picture.paint (*view);
		EXPECT_LE (colourDistance (picture.at (kThumbOff.x, kThumbOff.y), kBronze), kFillTolerance)
		    << value;
		EXPECT_LE (colourDistance (picture.at (kThumbOn.x, kThumbOn.y), kTrack), kFillTolerance)
		    << value;
		EXPECT_EQ (titleDifferences (kLabel), 0) << value;
	}
}

TEST_P (GoldSwitchDrawing, on)
{
	auto view = overdrive ();
	view->setValue (1.f);
	picture.paint (*view);
	// Each point shows the thumb in one state and the bare track in the other, so sampling both
	// tells a moved thumb from a mere change of colour.
	EXPECT_LE (colourDistance (picture.at (kThumbOn.x, kThumbOn.y), kInk), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (kThumbOff.x, kThumbOff.y), kGold), kFillTolerance);
	// The track's rounded ends: inside near the end, the canvas just beyond it.
	EXPECT_LE (colourDistance (picture.at (77, 29), kGold), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (74, 29), kCanvas), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (116, 29), kCanvas), kFillTolerance);
	EXPECT_EQ (titleDifferences (kCream), 0);
}

TEST_P (GoldSwitchDrawing, narrowViewKeepsTheFullTrackCentred)
{
	// 30 pixels wide: the 40-pixel track runs from 15 to 55, past both sides of the view.
	auto view = makeOwned<GoldSwitch> (CRect (20, 20, 50, 55), nullptr, 1, "BYPASS", false);
	picture.paint (*view);
	// x = 52 lies outside the view, which ends at 50, so this holds only if drawing is not clipped
	// to the view's own rectangle.
	EXPECT_LE (colourDistance (picture.at (52, 29), kTrack), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (22, 29), kBronze), kFillTolerance); // thumb 17 .. 31
}

INSTANTIATE_TEST_SUITE_P (Scales, GoldSwitchDrawing, ::testing::Values (1.0, 2.0));

struct GoldSwitchMouse : ::testing::Test
{
	RecordingListener listener;
	// x stays at 90, since the tests vary only the height: 30 is on the track, 50 on the title,
	// and both must flip the switch.
	CMouseEventResult click (GoldSwitch& view, int32_t buttons = kLButton, double y = 30)
	{
		CPoint where (90, y);
		return view.onMouseDown (where, CButtonState (buttons));
	}
};

TEST_F (GoldSwitchMouse, eachClickFlipsAsOneEdit)
{
	auto view = overdrive (&listener);
	EXPECT_FLOAT_EQ (view->getValue (), 0.f); // the value waits for its owner
	EXPECT_EQ (click (*view), kMouseEventHandled);
	EXPECT_FLOAT_EQ (view->getValue (), 1.f);
	EXPECT_EQ (click (*view, kLButton, 50), kMouseEventHandled); // on the title
	EXPECT_FLOAT_EQ (view->getValue (), 0.f);
	EXPECT_EQ (listener.events, (Events{"begin", "value", "end", "begin", "value", "end"}));
	EXPECT_EQ (listener.values, (std::vector<float>{1.f, 0.f}));
}

TEST_F (GoldSwitchMouse, halfCountsAsOffAndADoubleClickIsTwoClicks)
{
	auto view = overdrive (&listener);
	// Half is off, so the first click goes to 1 and not to 0.
	view->setValue (0.5f);
	click (*view);
	EXPECT_FLOAT_EQ (view->getValue (), 1.f);
	// The second press of a quick pair carries the double-click flag. It has to flip again, or two
	// fast clicks would leave the switch on.
	click (*view, kLButton | kDoubleClick);
	EXPECT_FLOAT_EQ (view->getValue (), 0.f);
	EXPECT_EQ (listener.openEdits (), 0);
}

TEST_F (GoldSwitchMouse, otherButtonsAreNotHandled)
{
	auto view = overdrive (&listener);
	// A left press combined with the right button must be ignored too, leaving both the value and
	// the listener untouched.
	for (int32_t buttons : {int32_t (kRButton), int32_t (kMButton), int32_t (kLButton | kRButton)})
		EXPECT_EQ (click (*view, buttons), kMouseEventNotHandled) << buttons;
	EXPECT_TRUE (listener.events.empty ());
	EXPECT_FLOAT_EQ (view->getValue (), 0.f);
}

TEST_F (GoldSwitchMouse, initialOnIsTheDefaultAndSurvivesACopy)
{
	auto view = makeOwned<GoldSwitch> (kSwitchRect, &listener, 104, "AUTO MAKEUP", true);
	EXPECT_FLOAT_EQ (view->getDefaultValue (), 1.f);
	EXPECT_FLOAT_EQ (view->getValue (), 0.f);
	// Set by hand, because an initial state of on fills only the default. The copy can then be
	// checked for both its current value and its default.
	view->setValue (1.f);
	auto copy = owned (static_cast<GoldSwitch*> (view->newCopy ()));
	EXPECT_TRUE (copy->isOn ());
	EXPECT_FLOAT_EQ (copy->getDefaultValue (), 1.f);
	EXPECT_EQ (copy->getTag (), 104);
}

} // namespace
} // namespace BrakTest
