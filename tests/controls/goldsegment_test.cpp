/*
 * Tests a selector of equal-width cells with a title below, by its pixels, its mapping from x to
 * cell and its mouse edits. The drawing tests set a value, paint the view into an off-screen
 * picture at 1x or 2x and sample colours at fixed points, or compare the title with a reference
 * painted separately. The hit test calls indexAt directly. The mouse tests send a single
 * mouse-down and compare the begin, value and end calls that a recording listener collected.
 */
#include "recordinglistener.h"
#include "rendering.h"

#include "controls/drawing.h"
#include "controls/fonts.h"
#include "controls/goldsegment.h"
#include "controls/palette.h"

#include <gtest/gtest.h>

namespace BrakTest {
namespace {

using namespace VSTGUI;
using namespace BrakCompressorProVST;

const char* const kCharacterLabels[] = {"Slow", "Fast"};
// The arrays carry no length of their own, so the count handed to the constructor has to agree
// with them: 2 for the character labels, 5 for these.
const char* const kOversampleLabels[] = {"OFF", "4X", "8X", "16X", "32X"};

// The CHARACTER selector: 180 by 60 at (20, 20), two cells (20 .. 110) and (110 .. 200) in
// the strip (20, 20, 200, 42); title band (20, 45, 200, 59).
const CRect kSegmentRect (20, 20, 200, 80);
const CRect kCells[] = {CRect (20, 20, 110, 42), CRect (110, 20, 200, 42)};
const CRect kTitleBand (20, 45, 200, 59);
const CPoint kPictureSize (220, 90);
// Opaque fills away from any edge: exact up to 8-bit compositing (1 unit).
constexpr int kFillTolerance = 1;

// A null accent leaves the view on kGold. The last constructor argument is the default value,
// which the view does not adopt as its current value.
SharedPointer<GoldSegment> character (IControlListener* listener = nullptr,
                                      const CColor* accent = nullptr)
{
	return makeOwned<GoldSegment> (kSegmentRect, listener, 103, 2, kCharacterLabels, "CHARACTER",
	                               accent, 0);
}

class GoldSegmentDrawing : public ::testing::TestWithParam<double>
{
protected:
	Picture picture{kPictureSize, GetParam ()};

	// The label's ink in a cell: the pixel that differs most from the cell's fill. Where a
	// glyph stem covers the pixel most, it is nearest the text colour.
	CColor ink (const CRect& cell, const CColor& fill) const
	{
		// For cell 0 this leaves (23, 23, 107, 39). The search starts from the fill itself, so a
		// cell without any label returns the fill.
		CRect inner = cell;
		inner.inset (3, 3); // clear of the outline and the rounded highlight's edge
		CColor most = fill;
		picture.forEach (inner,
		                 [&] (const CColor& c)
		                 {
			                 if (colourDistance (c, fill) > colourDistance (most, fill))
				                 most = c;
		                 });
		return most;
	}
};

// Value 1 puts the highlight in the right cell. Both cells are checked, because the label colour
// has to change with the selection: kInk on gold, kIvory on the unselected panel fill.
TEST_P (GoldSegmentDrawing, selectedCellTakesTheAccentAndInkOnTheDefault)
{
	auto view = character ();
	view->setValue (1.f);
	picture.paint (*view);
	// Highlight (111, 21.5, 199, 40.5) with corner radius 3: sampled clear of the text.
	EXPECT_LE (colourDistance (picture.at (116, 25), kGold), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (26, 25), kPanelFill), kFillTolerance);
	EXPECT_EQ (nearestOf (ink (kCells[1], kGold), {kInk, kIvory}), kInk);
	EXPECT_EQ (nearestOf (ink (kCells[0], kPanelFill), {kInk, kIvory}), kIvory);
}

// Unlike on gold, the selected label stays ivory on an accent passed by the caller, so both cells
// are expected to have the same ink.
TEST_P (GoldSegmentDrawing, customAccentKeepsIvoryLabels)
{
	auto view = character (nullptr, &kDialRed);
	view->setValue (0.f);
	picture.paint (*view);
	EXPECT_LE (colourDistance (picture.at (26, 25), kDialRed), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (116, 25), kPanelFill), kFillTolerance);
	EXPECT_EQ (nearestOf (ink (kCells[0], kDialRed), {kInk, kIvory}), kIvory);
	EXPECT_EQ (nearestOf (ink (kCells[1], kPanelFill), {kInk, kIvory}), kIvory);
}

TEST_P (GoldSegmentDrawing, valueShowsItsNearestIndex)
{
	auto view = character ();
	view->setValue (0.49f);
	picture.paint (*view);
	EXPECT_LE (colourDistance (picture.at (26, 25), kGold), kFillTolerance);
	view->setValue (0.5f);
	picture.paint (*view);
	EXPECT_LE (colourDistance (picture.at (116, 25), kGold), kFillTolerance);
	EXPECT_LE (colourDistance (picture.at (26, 25), kPanelFill), kFillTolerance);
}

TEST_P (GoldSegmentDrawing, titleUnderTheStrip)
{
	auto view = character ();
	picture.paint (*view);
	Picture reference (kPictureSize, GetParam ());
	reference.paint (
	    [&] (CDrawContext* context) {
		    drawSpacedText (context, "CHARACTER", kTitleBand, kCenterText, kLabel, labelFont (),
		                    1.0);
	    });
	int differences = 0;
	// A step of 1 / scale visits each device pixel once: 180 by 14 samples at 1x, 360 by 28 at 2x.
	// Equality is exact, so anything else drawn in the band would fail the test too.
	for (double y = kTitleBand.top; y < kTitleBand.bottom; y += 1 / GetParam ())
		for (double x = kTitleBand.left; x < kTitleBand.right; x += 1 / GetParam ())
			differences += picture.at (x, y) != reference.at (x, y);
	EXPECT_EQ (differences, 0);
}

INSTANTIATE_TEST_SUITE_P (Scales, GoldSegmentDrawing, ::testing::Values (1.0, 2.0));

TEST (GoldSegmentHitTest, cellEdgesAndOutside)
{
	auto two = character ();
	struct Case
	{
		double x;
		int32_t index;
	};
	// Cells are 90 wide from x = 20, so 109 is still cell 0 and the shared edge 110 belongs to the
	// right cell. Positions outside the view, such as 5 and 400, go to the nearest end cell, as
	// does the right edge 200.
	for (const auto& c : {Case{20 + 89, 0}, Case{20 + 90, 1}, Case{20, 0}, Case{5, 0},
	                      Case{199.9, 1}, Case{200, 1}, Case{400, 1}})
		EXPECT_EQ (two->indexAt (c.x), c.index) << c.x;

	auto five = makeOwned<GoldSegment> (CRect (0, 0, 300, 39), nullptr, 121, 5, kOversampleLabels,
	                                    "OVERSAMPLE", &kDialRed, 1);
	// Here a cell is 300 / 5 = 60 wide, so the last one starts at 4 * 60 = 240.
	for (const auto& c : {Case{59.9, 0}, Case{60, 1}, Case{239.9, 3}, Case{240, 4}})
		EXPECT_EQ (five->indexAt (c.x), c.index) << c.x;
	EXPECT_FLOAT_EQ (five->getDefaultValue (), 1.f);
	EXPECT_FLOAT_EQ (five->getValue (), 0.f); // the value waits for its owner
	// A value past the end selects the last cell instead of indexing beyond the labels.
	five->setValue (7.f);
	EXPECT_EQ (five->selectedIndex (), 4);
}

struct GoldSegmentMouse : ::testing::Test
{
	// Belongs to the fixture and so outlives the views, which are local to the test bodies and
	// hold it as their listener.
	RecordingListener listener;
	CMouseEventResult click (GoldSegment& view, double x, double y = 30, int32_t buttons = kLButton)
	{
		// onMouseDown takes its point by non-const reference, hence the named variable. No
		// mouse-up follows: the whole edit has to open and close within the press.
		CPoint where (x, y);
		return view.onMouseDown (where, CButtonState (buttons));
	}
};

TEST_F (GoldSegmentMouse, clickSelectsTheCellUnderTheMouse)
{
	auto view = character (&listener);
	EXPECT_EQ (click (*view, 20 + 90), kMouseEventHandled);
	EXPECT_FLOAT_EQ (view->getValue (), 1.f);
	EXPECT_EQ (click (*view, 20 + 89, 70), kMouseEventHandled); // on the title, cell 0 above
	EXPECT_FLOAT_EQ (view->getValue (), 0.f);
	EXPECT_EQ (click (*view, 30), kMouseEventHandled); // already selected: still an edit
	EXPECT_EQ (listener.events,
	           (Events{"begin", "value", "end", "begin", "value", "end", "begin", "value", "end"}));
	EXPECT_EQ (listener.values, (std::vector<float>{1.f, 0.f, 0.f}));
}

TEST_F (GoldSegmentMouse, otherButtonsAreNotHandled)
{
	auto view = character (&listener);
	// The left button together with another one is refused as well, so testing for the left bit
	// alone would not be enough.
	for (int32_t buttons : {int32_t (kRButton), int32_t (kMButton), int32_t (kLButton | kMButton)})
		EXPECT_EQ (click (*view, 150, 30, buttons), kMouseEventNotHandled) << buttons;
	EXPECT_TRUE (listener.events.empty ());
}

TEST_F (GoldSegmentMouse, copyKeepsTheAccent)
{
	auto view = character (&listener, &kDialRed);
	// newCopy hands over a new reference through a base-class pointer; owned adopts it without
	// adding another, so the copy is released with the smart pointer.
	auto copy = owned (static_cast<GoldSegment*> (view->newCopy ()));
	EXPECT_TRUE (copy->hasCustomAccentColour ());
	EXPECT_EQ (copy->getAccentColour (), kDialRed);
	EXPECT_FALSE (character ()->hasCustomAccentColour ());
	EXPECT_EQ (character ()->getAccentColour (), kGold);
}

} // namespace
} // namespace BrakTest
