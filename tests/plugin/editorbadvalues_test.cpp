// Values no host should send, seen from the editor's side: NaN, infinities and numbers far
// outside [0, 1], set on every parameter (meters included) or restored from a record,
// and then an editor opened and drawn. The controller keeps what it had for a non-finite
// value and holds a finite one to [0, 1], as the processor's intake does; the views then
// open on sane values and the window renders.
#include "controllertesting.h"
#include "editortesting.h"

#include "controls/dotmeter.h"
#include "controls/gainreductionmeter.h"
#include "controls/levelmeter.h"
#include "vst3/editor/editorsnapshot.h"
#include "parameters/parameterid.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

using namespace Steinberg;
using Steinberg::Vst::ParamID;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN ();
constexpr double kInf = std::numeric_limits<double>::infinity ();

// What the controller must hold after a bad value: what it had, or an end of the range.
enum class Expect
{
	kept,
	zero,
	one
};

struct BadValue
{
	const char* name;
	double value;
	Expect expect;
};

const BadValue kBadValues[] = {
    {"NaN", kNaN, Expect::kept},       //
    {"+inf", kInf, Expect::kept},      //
    {"-inf", -kInf, Expect::kept},     //
    {"1e300", 1e300, Expect::one},     //
    {"-5", -5.0, Expect::zero},        //
    {"7", 7.0, Expect::one},           //
    {"-NaN", -kNaN, Expect::kept},     //
};

// A sane value for each parameter that differs from both ends, so that "kept" and a
// clamp to either end can be told apart.
constexpr double kBefore = 0.375;

using EditorBadValues = EditorFixture;

std::map<ParamID, double> valuesOf (Vst::IEditController& controller)
{
	std::map<ParamID, double> values;
	for (const ParameterSpec& spec : kParameterTable)
		values[spec.id] = controller.getParamNormalized (spec.id);
	return values;
}

void expectAllUnit (Vst::IEditController& controller)
{
	for (const ParameterSpec& spec : kParameterTable)
	{
		const double v = controller.getParamNormalized (spec.id);
		EXPECT_TRUE (std::isfinite (v) && v >= 0.0 && v <= 1.0) << spec.title << " holds " << v;
	}
}

// Every view of the open editor holds a finite value within its own range.
void expectSaneViews (const std::vector<VSTGUI::CView*>& views)
{
	ASSERT_FALSE (views.empty ());
	auto unit = [] (float v) { return std::isfinite (v) && v >= 0.f && v <= 1.f; };
	for (auto* v : views)
	{
		if (auto* c = dynamic_cast<VSTGUI::CControl*> (v))
		{
			const float value = c->getValue ();
			EXPECT_TRUE (std::isfinite (value) && value >= c->getMin () && value <= c->getMax ())
			    << "control " << c->getTag () << " holds " << value;
		}
		if (auto* m = dynamic_cast<GainReductionMeter*> (v))
		{
			EXPECT_TRUE (unit (m->getDisplayLevel ())) << m->getDisplayLevel ();
		}
		if (auto* m = dynamic_cast<DotMeter*> (v))
		{
			EXPECT_TRUE (unit (m->getDisplayLevel ())) << m->getDisplayLevel ();
		}
		if (auto* m = dynamic_cast<LevelMeter*> (v))
		{
			EXPECT_TRUE (unit (m->getLeftLevel ()) && unit (m->getRightLevel ()))
			    << m->getLeftLevel () << " " << m->getRightLevel ();
		}
	}
}

// The whole window drawn offscreen through the editor's snapshot interface.
bool renders (IPlugView& view)
{
	FUnknownPtr<IEditorSnapshot> snapshotter (&view);
	if (!snapshotter)
		return false;
	auto stream = owned (new ResizableMemoryIBStream);
	return snapshotter->renderPng (1.0, stream) == kResultOk && stream->getCursor () > 0;
}

TEST_F (EditorBadValues, SetOnEveryParameterAreDroppedOrClampedAndTheEditorDraws)
{
	for (const BadValue& bad : kBadValues)
	{
		SCOPED_TRACE (bad.name);
		for (const ParameterSpec& spec : kParameterTable)
			controller->setParamNormalized (spec.id, kBefore);
		for (const ParameterSpec& spec : kParameterTable)
			controller->setParamNormalized (spec.id, bad.value);

		for (const ParameterSpec& spec : kParameterTable)
		{
			const double expected = bad.expect == Expect::kept   ? kBefore
			                        : bad.expect == Expect::zero ? 0.0
			                                                     : 1.0;
			EXPECT_EQ (controller->getParamNormalized (spec.id), expected) << spec.title;
		}

		ASSERT_NE (openEditor (), nullptr);
		expectSaneViews (views ());
		EXPECT_TRUE (renders (*view));
		closeEditor ();
	}
}

TEST_F (EditorBadValues, MeterValuesWhileOpenLeaveTheMetersSane)
{
	ASSERT_NE (openEditor (), nullptr);
	const ParamID meters[] = {kParamGainReduction, kParamDriveMeter,  kParamInputLevelL,
	                          kParamInputLevelR,   kParamOutputLevelL, kParamOutputLevelR};
	// A few good values first, so that a dropped bad one has a level to keep.
	for (int i = 0; i < 5; ++i)
		for (ParamID id : meters)
			controller->setParamNormalized (id, 0.6);
	for (const BadValue& bad : kBadValues)
	{
		SCOPED_TRACE (bad.name);
		for (ParamID id : meters)
			controller->setParamNormalized (id, bad.value);
		expectSaneViews (views ());
		expectAllUnit (*controller);
		EXPECT_TRUE (renders (*view));
	}
}

TEST_F (EditorBadValues, NonFiniteMeterValuesLeaveTheOpenMetersWhereTheyWere)
{
	ASSERT_NE (openEditor (), nullptr);
	for (int i = 0; i < 5; ++i)
		controller->setParamNormalized (kParamGainReduction, 0.8);
	auto* meter = dynamic_cast<GainReductionMeter*> (views ()[1]);
	ASSERT_NE (meter, nullptr);
	const float shown = meter->getDisplayLevel ();
	ASSERT_GT (shown, 0.f);
	for (double v : {kNaN, kInf, -kInf})
		controller->setParamNormalized (kParamGainReduction, v);
	// A dropped value is no value: the needle neither jumps to an end nor falls.
	EXPECT_EQ (meter->getDisplayLevel (), shown);
}

TEST_F (EditorBadValues, ARestoredRecordOfNonsenseOpensOnSaneValues)
{
	RecordFields f;
	f.inputGainDb = std::numeric_limits<float>::quiet_NaN (); // default: 0 dB
	f.thresholdDb = std::numeric_limits<float>::infinity ();  // top: 0 dB
	f.ratioIndex = std::numeric_limits<int32_t>::max ();      // last entry
	f.attRelIndex = -7;                                       // first entry
	f.autoMakeup = -1;                                        // off
	f.outputGainDb = -std::numeric_limits<float>::infinity (); // bottom: -24 dB
	f.saturationPercent = 1e30f;                              // 100 %
	f.bypass = std::numeric_limits<int32_t>::min ();          // off
	f.overdriveOn = 7;                                        // on
	f.overdrivePercent = -1e30f;                              // 0 %
	f.distortionPercent = std::numeric_limits<float>::quiet_NaN (); // default: 50 %
	f.fuzzPercent = std::numeric_limits<float>::denorm_min ();
	f.driveFilterHz = std::numeric_limits<float>::infinity (); // top: 1 kHz
	f.oversampleIndex = 1000;                                 // 32X

	ASSERT_EQ (controller->setComponentState (streamOf (encode (f))), kResultOk);
	expectAllUnit (*controller);
	const std::map<ParamID, double> expected = {
	    {kParamInputGain, 0.5},  {kParamThreshold, 1.0},   {kParamRatio, 1.0},
	    {kParamAttRel, 0.0},     {kParamAutoMakeup, 0.0},  {kParamOutputGain, 0.0},
	    {kParamSaturation, 1.0}, {kParamBypass, 0.0},      {kParamOverdriveOn, 1.0},
	    {kParamOverdrive, 0.0},  {kParamDistortion, 0.5},  {kParamDriveFilter, 1.0},
	    {kParamOversample, 1.0},
	};
	const auto values = valuesOf (*controller);
	for (const auto& [id, value] : expected)
		EXPECT_DOUBLE_EQ (values.at (id), value) << "parameter " << id;

	ASSERT_NE (openEditor (), nullptr);
	expectSaneViews (views ());
	EXPECT_TRUE (renders (*view));
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
