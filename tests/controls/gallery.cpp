// Every view drawn as the editor uses it, saved at 1x and 2x for looking at, and one
// contact sheet of all of them. The pixel checks live in the views' own test files; here
// the pictures only have to come out whole.

#include "rendering.h"

#include "controls/dotmeter.h"
#include "controls/gainreductionmeter.h"
#include "controls/goldknob.h"
#include "controls/goldsegment.h"
#include "controls/goldswitch.h"
#include "controls/levelmeter.h"
#include "controls/palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace BrakTest {
namespace {

using namespace VSTGUI;
using namespace BrakCompressorProVST;

// The knob's value is an index into this list: its range of 0 to 10 covers the eleven entries, and
// 3 stands for "3:1". The count is passed separately to the knob and has to change with the list.
const char* const kRatioLabels[] = {"1:1", "1.5:1", "2:1",  "3:1",  "4:1",  "6:1",
                                    "8:1", "10:1",  "15:1", "20:1", "Inf:1"};
const char* const kCharacterLabels[] = {"Slow", "Fast"};
const char* const kOversampleLabels[] = {"OFF", "4X", "8X", "16X", "32X"};

// Takes the setter as a member pointer because the level meter has two, one per channel, while the
// other meters have a single setLevel.
template <typename View> void settle (View& meter, float level, void (View::*set) (float))
{
	// The meters smooth their input; enough updates bring them to the level itself.
	for (int i = 0; i < 200; ++i)
		(meter.*set) (level);
}

// The views of the editor at their sizes, moved onto one sheet, with telling values.
struct Sheet
{
	// Shared ownership keeps the views alive after the constructor's local pointers are gone, for
	// as long as the sheet exists.
	std::vector<SharedPointer<CView>> views;

	// The rectangles are sheet coordinates and must stay within kSheetSize. Views are built with a
	// null listener, as there is no editor here to hear of changes.
	Sheet ()
	{
		auto inputGain = makeOwned<GoldKnob> (CRect (120, 20, 260, 160), 84, nullptr, 100, -24.f,
		                                      24.f, 0.f, "INPUT GAIN", 0, nullptr, " dB", 1, false);
		inputGain->setValue (6.5f);
		auto ratio = makeOwned<GoldKnob> (CRect (270, 10, 440, 195), 120, nullptr, 102, 0.f, 10.f,
		                                  2.f, "RATIO", 11, kRatioLabels, "", 1, false);
		ratio->setValue (3.f);
		auto crossover =
		    makeOwned<GoldKnob> (CRect (450, 20, 600, 130), 70, nullptr, 115, 10.f, 1000.f, 80.f,
		                         "CROSSOVER", 0, nullptr, " Hz", 0, true);
		auto saturation =
		    makeOwned<GoldKnob> (CRect (610, 20, 750, 160), 84, nullptr, 106, 0.f, 100.f, 25.f,
		                         "SATURATION", 0, nullptr, " %", 0, false);
		saturation->setValue (0.f);

		auto overdrive =
		    makeOwned<GoldSwitch> (CRect (120, 210, 270, 245), nullptr, 109, "OVERDRIVE", false);
		// On here, while fuzz below is left as constructed, so the gallery shows a switch in both
		// states.
		overdrive->setValue (1.f);
		auto fuzz = makeOwned<GoldSwitch> (CRect (280, 210, 430, 245), nullptr, 113, "FUZZ", false);

		auto character = makeOwned<GoldSegment> (CRect (450, 210, 630, 270), nullptr, 103, 2,
		                                         kCharacterLabels, "CHARACTER", nullptr, 0);
		const CColor accent = kDialRed;
		auto oversample = makeOwned<GoldSegment> (CRect (450, 285, 750, 324), nullptr, 121, 5,
		                                          kOversampleLabels, "OVERSAMPLE", &accent, 1);
		// Index 1 of the oversample labels, "4X".
		oversample->setValue (1.f);

		auto gainReduction = makeOwned<GainReductionMeter> (CRect (140, 270, 400, 420), 108, 20.f);
		settle (*gainReduction, 0.3f, &GainReductionMeter::setLevel);

		auto drive = makeOwned<DotMeter> (CRect (130, 440, 750, 484), 116, "FX LEVEL");
		settle (*drive, 0.62f, &DotMeter::setLevel);

		auto input =
		    makeOwned<LevelMeter> (CRect (20, 20, 108, 684), 117, "INPUT", -60.f, 6.f, -10.f, 6.f);
		// The channels get clearly different levels, so a picture with left and right swapped can
		// be told apart; the output meter below has them nearly equal instead.
		settle (*input, 0.97f, &LevelMeter::setLeftLevel);
		settle (*input, 0.55f, &LevelMeter::setRightLevel);
		auto output = makeOwned<LevelMeter> (CRect (772, 20, 860, 684), 118, "OUTPUT", -60.f, 6.f,
		                                     -10.f, 6.f);
		settle (*output, 0.80f, &LevelMeter::setLeftLevel);
		settle (*output, 0.82f, &LevelMeter::setRightLevel);

		// The order is tied to names in the test below, which labels the pictures by index:
		// views[1] is the ratio knob and is saved as "knob-ratio". A view added or moved here
		// needs the same change there.
		views = {inputGain, ratio,      crossover,     saturation, overdrive, fuzz,
		         character, oversample, gainReduction, drive,      input,     output};
	}
};

// Holds the furthest edges of the layout, 860 to the right and 684 down, with a margin of 20 and
// 26 left over.
constexpr CPoint kSheetSize{880, 710};

TEST (Gallery, eachViewAndTheContactSheetAreWrittenAsPng)
{
	// One sheet serves both parts of the test. The contact sheet has to be drawn first, because
	// the loop for the single pictures moves every view away from its place in the layout.
	Sheet sheet;
	for (double scale : {1.0, 2.0})
	{
		Picture all (kSheetSize, scale);
		all.paint (
		    [&] (CDrawContext* context)
		    {
			    for (auto& view : sheet.views)
				    view->draw (context);
		    });
		const auto path = all.save ("contact-sheet");
		// file_size throws if the file is missing, so a picture that was never written fails the
		// test too; the limit itself only catches one that is nearly empty.
		EXPECT_GT (std::filesystem::file_size (path), 1000u) << path;
	}

	const char* names[] = {"knob-input-gain",   "knob-ratio",         "knob-crossover",
	                       "knob-saturation",   "switch-on",          "switch-off",
	                       "segment-character", "segment-oversample", "gain-reduction-meter",
	                       "dot-meter",         "level-meter-input",  "level-meter-output"};
	for (size_t i = 0; i < sheet.views.size (); ++i)
	{
		auto& view = *sheet.views[i];
		// The view alone, with room around it for its shadow.
		CRect r = view.getViewSize ();
		// Brings the view's top left corner to (12, 12). The input gain knob at (120, 20, 260,
		// 160) moves by (-108, -8) to (12, 12, 152, 152), and its picture is 164 by 164, leaving
		// 12 on every side.
		const CPoint offset (12 - r.left, 12 - r.top);
		r.offset (offset.x, offset.y);
		// The view draws at its own rectangle, so it must be moved before painting. False skips
		// the redraw request, which has no use outside a window.
		view.setViewSize (r, false);
		for (double scale : {1.0, 2.0})
		{
			Picture one (CPoint (r.right + 12, r.bottom + 12), scale);
			one.paint (view);
			// The limit is lower than for the contact sheet, since a single small view makes a
			// much smaller file.
			EXPECT_GT (std::filesystem::file_size (one.save (names[i])), 100u);
		}
	}
}

} // namespace
} // namespace BrakTest
