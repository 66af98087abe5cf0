// The editor in-process, through the real controller: layout, loading the current
// values, edits reaching the host, meters, size negotiation and the open/close cycle.
#include "editortesting.h"

#include "controls/dotmeter.h"
#include "controls/gainreductionmeter.h"
#include "controls/goldknob.h"
#include "controls/goldsegment.h"
#include "controls/goldswitch.h"
#include "controls/levelmeter.h"
#include "editor/backgroundview.h"
#include "vst3/editor/parameterbinding.h"
#include "editor/staticlabel.h"
#include "parameters/parameterid.h"
#include "support/frameclick.h"

#include "vstgui/lib/events.h"

#include <cmath>
#include <typeinfo>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

using namespace Steinberg;
using VSTGUI::CControl;
using VSTGUI::CRect;

struct LayoutRow
{
	const std::type_info& type;
	CRect rect;
	int32_t tag; // -1: no tag (not a control)
	bool hasListener;
};

const LayoutRow kLayout[] = {
    {typeid (BackgroundView), {0, 0, 880, 760}, -1, false},
    {typeid (GainReductionMeter), {310, 82, 570, 232}, 108, false},
    {typeid (LevelMeter), {16, 84, 104, 748}, 117, false},
    {typeid (LevelMeter), {776, 84, 864, 748}, 118, false},
    {typeid (GoldKnob), {110, 246, 250, 386}, 100, true},
    {typeid (GoldKnob), {240, 246, 380, 386}, 101, true},
    {typeid (GoldKnob), {355, 228, 525, 413}, 102, true},
    {typeid (GoldKnob), {500, 246, 640, 386}, 105, true},
    {typeid (GoldKnob), {630, 246, 770, 386}, 106, true},
    {typeid (GoldSwitch), {113, 430, 263, 465}, 109, true},
    {typeid (GoldKnob), {113, 473, 263, 583}, 110, true},
    {typeid (GoldSwitch), {281, 430, 431, 465}, 111, true},
    {typeid (GoldKnob), {281, 473, 431, 583}, 112, true},
    {typeid (GoldSwitch), {449, 430, 599, 465}, 113, true},
    {typeid (GoldKnob), {449, 473, 599, 583}, 114, true},
    {typeid (StaticLabel), {617, 430, 767, 465}, -1, false},
    {typeid (GoldKnob), {617, 473, 767, 583}, 115, true},
    {typeid (DotMeter), {130, 593, 750, 637}, 116, false},
    {typeid (GoldSegment), {180, 658, 360, 718}, 103, true},
    {typeid (GoldSwitch), {400, 658, 550, 718}, 104, true},
    {typeid (GoldSwitch), {590, 658, 700, 718}, 107, true},
    {typeid (GoldSegment), {290, 705, 590, 744}, 121, true},
};

CControl* controlWithTag (const std::vector<VSTGUI::CView*>& views, int32_t tag)
{
	for (auto* v : views)
		if (auto* c = dynamic_cast<CControl*> (v); c && c->getTag () == tag)
			return c;
	return nullptr;
}

using EditorTest = EditorFixture;

TEST_F (EditorTest, OpensWithTheTwentyTwoViewsInLayoutOrder)
{
	ASSERT_NE (openEditor (), nullptr);
	const auto all = views ();
	ASSERT_EQ (all.size (), std::size (kLayout));
	for (size_t i = 0; i < all.size (); ++i)
	{
		SCOPED_TRACE ("view " + std::to_string (i + 1));
		const LayoutRow& row = kLayout[i];
		EXPECT_EQ (typeid (*all[i]), row.type) << typeid (*all[i]).name ();
		EXPECT_EQ (all[i]->getViewSize (), row.rect);
		auto* control = dynamic_cast<CControl*> (all[i]);
		if (row.tag < 0)
		{
			EXPECT_EQ (control, nullptr);
			continue;
		}
		ASSERT_NE (control, nullptr);
		EXPECT_EQ (control->getTag (), row.tag);
		EXPECT_EQ (control->getListener () != nullptr, row.hasListener);
	}
	// Every opening starts at 100 %, 880 x 760.
	ViewRect size;
	ASSERT_EQ (view->getSize (&size), kResultOk);
	EXPECT_EQ (size.getWidth (), 880);
	EXPECT_EQ (size.getHeight (), 760);
	EXPECT_DOUBLE_EQ (frame ()->getZoom (), 1.0);
	auto* label = dynamic_cast<StaticLabel*> (all[15]);
	ASSERT_NE (label, nullptr);
	EXPECT_EQ (label->getText (), "PARALLEL");
	EXPECT_EQ (label->getSubText (), "PROCESSING");
}

// Normalised parameter value at open -> the control's value. Values are exact in float
// except where the comment gives the conversion.
struct LoadCase
{
	Vst::ParamID id;
	double normalized;
	float controlValue;
};

const LoadCase kLoadCases[] = {
    {kParamInputGain, 0.75, 12.f},                  // 48 v - 24
    {kParamThreshold, 0.5, -30.f},                  // 60 v - 60
    {kParamRatio, 0.26, 3.f},                       // step 3, "3:1"
    {kParamRatio, 0.24, 2.f},                       // below the half step: "2:1"
    {kParamAttRel, 0.5, 1.f},                       // trunc (v + 0.5)
    {kParamAttRel, 0.49, 0.f},                      //
    {kParamAutoMakeup, 0.5, 0.f},                   // exactly 0.5 opens off
    {kParamBypass, 0.51, 1.f},                      //
    {kParamOutputGain, 0.25, -12.f},                //
    {kParamSaturation, 0.4, 40.f},                  // 100 v
    {kParamOverdriveOn, 1.0, 1.f},                  //
    {kParamFuzz, 0.125, 12.5f},                     //
    {kParamDriveFilter, 0.5, 505.f},                // 990 v + 10
    {kParamOversample, 0.37, 1.f},                  // index 1, "4X"
    {kParamOversample, 1.0, 4.f},                   // "32X"
    {kParamOversample, 0.0, 0.f},                   // "OFF"
};

TEST_F (EditorTest, ControlsOpenAtTheControllersValues)
{
	for (const LoadCase& c : kLoadCases)
	{
		SCOPED_TRACE ("parameter " + std::to_string (c.id) + " at " + std::to_string (c.normalized));
		ASSERT_EQ (controller->setParamNormalized (c.id, c.normalized), kResultOk);
		ASSERT_NE (openEditor (), nullptr);
		auto* control = controlWithTag (views (), static_cast<int32_t> (c.id));
		ASSERT_NE (control, nullptr);
		EXPECT_FLOAT_EQ (control->getValue (), c.controlValue);
		closeEditor ();
	}
	// Loading sends nothing to the host.
	EXPECT_TRUE (handler->calls.empty ());
}

TEST_F (EditorTest, HostChangesWhileOpenAreShownOnlyAtTheNextOpening)
{
	ASSERT_NE (openEditor (), nullptr);
	auto* threshold = controlWithTag (views (), kParamThreshold);
	ASSERT_NE (threshold, nullptr);
	const float before = threshold->getValue ();
	controller->setParamNormalized (kParamThreshold, 0.25); // automation: -45 dB
	EXPECT_EQ (threshold->getValue (), before);
	closeEditor ();
	ASSERT_NE (openEditor (), nullptr);
	threshold = controlWithTag (views (), kParamThreshold);
	ASSERT_NE (threshold, nullptr);
	EXPECT_FLOAT_EQ (threshold->getValue (), -45.f);
}

// Control value -> normalised value sent to the host.
struct EditCase
{
	Vst::ParamID id;
	float controlValue;
	double normalized;
	double tolerance; // 0: exact
};

const EditCase kEditCases[] = {
    {kParamRatio, 2.4f, 0.2, 0.0},
    {kParamRatio, 2.6f, 0.30000000000000004, 0.0}, // 3 * 0.1 in double
    {kParamDriveFilter, 80.f, (80.0 - 10.0) / 990.0, 1e-15}, // reciprocal product vs quotient
    {kParamInputGain, 12.f, 0.75, 0.0},
    {kParamThreshold, -30.f, 0.5, 1e-15},  // (x + 60) * 0.0166.. rounds in the last bit
    {kParamAttRel, 0.6f, 1.0, 0.0},
    {kParamBypass, 0.5f, 0.0, 0.0},        // a switch at exactly 0.5 is off
    {kParamFuzzOn, 1.f, 1.0, 0.0},
    {kParamSaturation, 40.f, 0.4, 1e-15},  // x * 0.01
    {kParamOversample, 3.f, 0.75, 0.0},
};

TEST_F (EditorTest, BindingTableConvertsBothWays)
{
	for (const EditCase& c : kEditCases)
	{
		SCOPED_TRACE ("parameter " + std::to_string (c.id));
		const auto normalized = normalizedFromControlValue (c.id, c.controlValue);
		ASSERT_TRUE (normalized.has_value ());
		EXPECT_NEAR (*normalized, c.normalized, c.tolerance);
	}
	for (const Vst::ParamID meter : {108u, 116u, 117u, 118u, 119u, 120u, 999u})
	{
		EXPECT_FALSE (normalizedFromControlValue (meter, 0.5f).has_value ());
		EXPECT_FALSE (controlValueFromNormalized (meter, 0.5).has_value ());
	}
}

TEST_F (EditorTest, ValueChangedSendsSetParamAndPerformEdit)
{
	ASSERT_NE (openEditor (), nullptr);
	auto* ratio = controlWithTag (views (), kParamRatio);
	ASSERT_NE (ratio, nullptr);
	ratio->setValue (2.6f);
	editor->valueChanged (ratio);
	ASSERT_EQ (handler->calls.size (), 1u);
	EXPECT_EQ (handler->calls[0], (EditCall {"perform", kParamRatio, 0.30000000000000004}));
	EXPECT_DOUBLE_EQ (controller->getParamNormalized (kParamRatio), 0.3);

	// Meter tags and unknown tags are ignored.
	handler->calls.clear ();
	auto* meter = controlWithTag (views (), kParamGainReduction);
	ASSERT_NE (meter, nullptr);
	editor->valueChanged (meter);
	EXPECT_TRUE (handler->calls.empty ());
}

TEST_F (EditorTest, AClickOnASwitchReachesTheHostBracketedByBeginAndEnd)
{
	ASSERT_NE (openEditor (), nullptr);
	// Without a window the frame is not attached; attach it as opening a window would,
	// so that the controls find the frame and the editor behind it.
	frame ()->attached (frame ());

	BrakTesting::click (*frame (), {645, 667}); // BYPASS switch track
	const std::vector<EditCall> expected {
	    {"begin", kParamBypass, 0.0}, {"perform", kParamBypass, 1.0}, {"end", kParamBypass, 0.0}};
	EXPECT_EQ (handler->calls, expected);
	EXPECT_DOUBLE_EQ (controller->getParamNormalized (kParamBypass), 1.0);

	// Where the OVERSAMPLE strip overlaps AUTO MAKEUP (y 705 to 718), the strip, added
	// later, takes the click.
	handler->calls.clear ();
	BrakTesting::click (*frame (), {520, 712});
	ASSERT_FALSE (handler->calls.empty ());
	EXPECT_EQ (handler->calls.front ().id, kParamOversample);
	for (const EditCall& call : handler->calls)
		EXPECT_NE (call.id, kParamAutoMakeup);
}

TEST_F (EditorTest, MeterValuesReachTheirMetersOnlyWhileAttached)
{
	ASSERT_NE (openEditor (), nullptr);
	const auto all = views ();
	auto* gr = dynamic_cast<GainReductionMeter*> (all[1]);
	auto* input = dynamic_cast<LevelMeter*> (all[2]);
	auto* output = dynamic_cast<LevelMeter*> (all[3]);
	auto* drive = dynamic_cast<DotMeter*> (all[17]);
	ASSERT_TRUE (gr && input && output && drive);

	// One smoothing step from 0 toward 1 each: the meters' own rise factors.
	controller->setParamNormalized (kParamGainReduction, 1.0);
	controller->setParamNormalized (kParamDriveMeter, 1.0);
	controller->setParamNormalized (kParamInputLevelR, 1.0);
	controller->setParamNormalized (kParamOutputLevelL, 1.0);
	EXPECT_FLOAT_EQ (gr->getDisplayLevel (), 0.35f);
	EXPECT_FLOAT_EQ (drive->getDisplayLevel (), 0.6f);
	EXPECT_FLOAT_EQ (input->getRightLevel (), 0.7f);
	EXPECT_EQ (input->getLeftLevel (), 0.f);
	EXPECT_FLOAT_EQ (output->getLeftLevel (), 0.7f);
	EXPECT_EQ (output->getRightLevel (), 0.f);

	// Out of range: the parameter and the meter both take it at 1.
	controller->setParamNormalized (kParamInputLevelL, 1.7);
	EXPECT_FLOAT_EQ (input->getLeftLevel (), 0.7f);
	EXPECT_EQ (controller->getParamNormalized (kParamInputLevelL), 1.0);

	// A setting is not a meter: nothing moves.
	controller->setParamNormalized (kParamThreshold, 0.1);
	EXPECT_FLOAT_EQ (gr->getDisplayLevel (), 0.35f);
}

TEST_F (EditorTest, ClosingDropsMeterValuesBeforeTheControllerHearsOfIt)
{
	ASSERT_NE (openEditor (), nullptr);
	// VSTGUIEditor::removed closes the editor first and tells the controller after; a
	// meter value in between must find no meter.
	editor->close ();
	EXPECT_EQ (frame (), nullptr);
	EXPECT_EQ (controller->setParamNormalized (kParamInputLevelL, 0.9), kResultOk);
	editor->setGainReductionMeter (1.0);
	editor->setDriveMeter (1.0);
	editor->setOutputLevelR (1.0);
	EXPECT_EQ (controller->getParamNormalized (kParamInputLevelL), 0.9);
}

TEST_F (EditorTest, SecondOpenReturnsFalseAndBuildsNothing)
{
	ASSERT_NE (openEditor (), nullptr);
	auto* before = frame ();
	EXPECT_FALSE (editor->open (nullptr, VSTGUI::PlatformType::kX11EmbedWindowID));
	EXPECT_EQ (frame (), before);
	EXPECT_EQ (views ().size (), std::size (kLayout));

	// Open, close and open again: a fresh frame with fresh views.
	closeEditor ();
	EXPECT_EQ (frame (), nullptr);
	ASSERT_EQ (view->attached (nullptr, kPlatformTypeX11EmbedWindowID), kResultOk);
	attached = true;
	EXPECT_EQ (views ().size (), std::size (kLayout));
}

struct SizeCase
{
	ViewRect requested;
	ViewRect granted;
};

const SizeCase kSizeCases[] = {
    {{0, 0, 300, 200}, {0, 0, 440, 380}},
    {{0, 0, 1000, 100}, {0, 0, 1000, 864}},
    {{0, 0, 2000, 2000}, {0, 0, 1760, 1520}},
    {{10, 20, 890, 0}, {10, 20, 890, 780}}, // left and top stay
    {{0, 0, 1320, 5}, {0, 0, 1320, 1140}},
};

TEST_F (EditorTest, SizeConstraintKeepsTheAspectRatioWithinHalfToDouble)
{
	ASSERT_NE (openEditor (), nullptr);
	for (const SizeCase& c : kSizeCases)
	{
		ViewRect rect = c.requested;
		EXPECT_EQ (view->checkSizeConstraint (&rect), kResultTrue);
		EXPECT_EQ (rect.left, c.granted.left);
		EXPECT_EQ (rect.top, c.granted.top);
		EXPECT_EQ (rect.right, c.granted.right);
		EXPECT_EQ (rect.bottom, c.granted.bottom);
	}
	EXPECT_EQ (view->checkSizeConstraint (nullptr), kInvalidArgument);
	EXPECT_EQ (view->canResize (), kResultTrue);
}

TEST_F (EditorTest, OnSizeZoomsTheFrameByTheWidth)
{
	ASSERT_NE (openEditor (), nullptr);
	ViewRect wide (0, 0, 1320, 1140);
	EXPECT_EQ (view->onSize (&wide), kResultTrue);
	EXPECT_DOUBLE_EQ (frame ()->getZoom (), 1.5);
	EXPECT_DOUBLE_EQ (frame ()->getWidth (), 1320.0);
	ViewRect stored;
	view->getSize (&stored);
	EXPECT_EQ (stored.right, 1320);

	ViewRect normal (0, 0, 880, 760);
	EXPECT_EQ (view->onSize (&normal), kResultTrue);
	EXPECT_DOUBLE_EQ (frame ()->getZoom (), 1.0);

	// A zero width is stored but leaves the zoom alone.
	ViewRect empty (0, 0, 0, 0);
	EXPECT_EQ (view->onSize (&empty), kResultTrue);
	EXPECT_DOUBLE_EQ (frame ()->getZoom (), 1.0);
	EXPECT_EQ (view->onSize (nullptr), kInvalidArgument);

	// Reopening starts at 100 % again.
	closeEditor ();
	ASSERT_EQ (view->attached (nullptr, kPlatformTypeX11EmbedWindowID), kResultOk);
	attached = true;
	EXPECT_DOUBLE_EQ (frame ()->getZoom (), 1.0);
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
