// The controller brought in line with the processor's state record, as a host does when
// it loads a project: every restored control must show what the processor runs.
#include "controllertesting.h"

#include <cmath>
#include <functional>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

// Scaling a stored value into [0, 1] rounds once in double: a few units of 2^-53.
constexpr double kScalingTolerance = 1e-15;

// A record whose every field differs from a fresh instance, with values that scale to
// short decimal fractions.
RecordFields distinctRecord ()
{
	RecordFields f;
	f.inputGainDb = -12.f;       // 0.25
	f.thresholdDb = -30.f;       // 0.5
	f.ratioIndex = 4;            // 0.4 "4:1"
	f.attRelIndex = 1;           // 1 "1176"
	f.autoMakeup = 1;            // on
	f.outputGainDb = 6.f;        // 0.625
	f.saturationPercent = 40.f;  // 0.4
	f.bypass = 1;                // on
	f.overdriveOn = 1;           // on
	f.overdrivePercent = 20.f;   // 0.2
	f.distortionOn = 1;          // on
	f.distortionPercent = 30.f;  // 0.3
	f.fuzzOn = 1;                // on
	f.fuzzPercent = 60.f;        // 0.6
	f.driveFilterHz = 505.f;     // 0.5
	f.oversampleIndex = 3;       // 0.75 "16X"
	return f;
}

const std::array<double, kSettingCount> kDistinctNormalized = {
    0.25, 0.5, 0.4, 1.0, 1.0, 0.625, 0.4, 1.0, 1.0, 0.2, 1.0, 0.3, 1.0, 0.6, 0.5, 0.75};

void expectValues (const std::array<double, kSettingCount>& actual,
                   const std::array<double, kSettingCount>& expected)
{
	const auto ids = settingIds ();
	for (int32 i = 0; i < kSettingCount; ++i)
		EXPECT_NEAR (actual[i], expected[i], kScalingTolerance) << "parameter " << ids[i];
}

} // namespace

TEST (ControllerState, FullRecordSetsAllSixteenSettings)
{
	ControllerHarness c;
	EXPECT_EQ (c.restore (encode (distinctRecord ())), kResultOk);
	expectValues (c.settingValues (), kDistinctNormalized);
	EXPECT_EQ (c.display (kParamRatio), "4:1");
	EXPECT_EQ (c.display (kParamAttRel), "1176");
	EXPECT_EQ (c.display (kParamOversample), "16X");
	// Meters have no field and stay at rest.
	EXPECT_EQ (c.value (kParamGainReduction), 0.0);
}

// Single fields of an otherwise default record: the conversions with their documented
// examples, indices outside their lists, and switch values other than 0 and 1.
TEST (ControllerState, FieldConversions)
{
	struct Case
	{
		const char* what;
		std::function<void (RecordFields&)> store;
		ParamID id;
		double normalized;
		const char* display; // nullptr: not checked
	};
	const Case cases[] = {
	    {"-12 dB input gain", [] (RecordFields& f) { f.inputGainDb = -12.f; }, kParamInputGain,
	     0.25, "-12.0000"},
	    {"-60 dB threshold", [] (RecordFields& f) { f.thresholdDb = -60.f; }, kParamThreshold,
	     0.0, "-60.0000"},
	    {"ratio index 2", [] (RecordFields& f) { f.ratioIndex = 2; }, kParamRatio, 0.2, "2:1"},
	    {"80 Hz drive filter", [] (RecordFields& f) { f.driveFilterHz = 80.f; },
	     kParamDriveFilter, 70.0 / 990.0, "80.0000"},
	    {"oversampling index 1", [] (RecordFields& f) { f.oversampleIndex = 1; },
	     kParamOversample, 0.25, "4X"},
	    // out-of-range indices land on the list's ends
	    {"ratio index 20", [] (RecordFields& f) { f.ratioIndex = 20; }, kParamRatio, 1.0,
	     "Inf:1"},
	    {"ratio index -3", [] (RecordFields& f) { f.ratioIndex = -3; }, kParamRatio, 0.0, "1:1"},
	    {"att/rel index 5", [] (RecordFields& f) { f.attRelIndex = 5; }, kParamAttRel, 1.0,
	     "1176"},
	    {"att/rel index -1", [] (RecordFields& f) { f.attRelIndex = -1; }, kParamAttRel, 0.0,
	     "LA-2A"},
	    {"oversampling index -1", [] (RecordFields& f) { f.oversampleIndex = -1; },
	     kParamOversample, 0.0, "OFF"},
	    {"oversampling index 9", [] (RecordFields& f) { f.oversampleIndex = 9; },
	     kParamOversample, 1.0, "32X"},
	    // levels beyond their range clamp as well
	    {"+40 dB output gain", [] (RecordFields& f) { f.outputGainDb = 40.f; }, kParamOutputGain,
	     1.0, "24.0000"},
	    {"-5 % saturation", [] (RecordFields& f) { f.saturationPercent = -5.f; },
	     kParamSaturation, 0.0, "0.0000"},
	    // a switch is on only for a positive stored value, as in the processor
	    {"make-up 2", [] (RecordFields& f) { f.autoMakeup = 2; }, kParamAutoMakeup, 1.0, "On"},
	    {"make-up -1", [] (RecordFields& f) { f.autoMakeup = -1; }, kParamAutoMakeup, 0.0, "Off"},
	    {"bypass 2", [] (RecordFields& f) { f.bypass = 2; }, kParamBypass, 1.0, "On"},
	    {"bypass -1", [] (RecordFields& f) { f.bypass = -1; }, kParamBypass, 0.0, "Off"},
	    {"overdrive 2", [] (RecordFields& f) { f.overdriveOn = 2; }, kParamOverdriveOn, 1.0,
	     "On"},
	    {"distortion -1", [] (RecordFields& f) { f.distortionOn = -1; }, kParamDistortionOn, 0.0,
	     "Off"},
	    {"fuzz 2", [] (RecordFields& f) { f.fuzzOn = 2; }, kParamFuzzOn, 1.0, "On"},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE (k.what);
		RecordFields fields;
		// Start every switch on, so that a -1 that is read as off shows as a change.
		fields.autoMakeup = fields.bypass = fields.overdriveOn = fields.distortionOn =
		    fields.fuzzOn = 1;
		ControllerHarness primed;
		ASSERT_EQ (primed.restore (encode (fields)), kResultOk);
		k.store (fields);
		EXPECT_EQ (primed.restore (encode (fields)), kResultOk);
		EXPECT_NEAR (primed.value (k.id), k.normalized, kScalingTolerance);
		if (k.display)
		{
			EXPECT_EQ (primed.display (k.id), k.display);
		}
	}
}

// The same odd records given to the processor: the controller shows the list entry and
// switch position that the processor runs.
TEST (ControllerState, ShowsWhatTheProcessorRunsForOddRecords)
{
	struct Case
	{
		const char* what;
		std::function<void (RecordFields&)> store;
	};
	const Case cases[] = {
	    {"indices above their lists",
	     [] (RecordFields& f) {
		     f.ratioIndex = 20;
		     f.attRelIndex = 5;
		     f.oversampleIndex = 9;
	     }},
	    {"negative indices",
	     [] (RecordFields& f) {
		     f.ratioIndex = -3;
		     f.attRelIndex = -1;
		     f.oversampleIndex = -1;
	     }},
	    {"switches at 2",
	     [] (RecordFields& f) {
		     f.autoMakeup = f.bypass = f.overdriveOn = f.distortionOn = f.fuzzOn = 2;
	     }},
	    {"switches at -1",
	     [] (RecordFields& f) {
		     f.autoMakeup = f.bypass = f.overdriveOn = f.distortionOn = f.fuzzOn = -1;
	     }},
	};
	const ParamID stepped[] = {kParamRatio,       kParamAttRel,       kParamOversample,
	                           kParamAutoMakeup,  kParamBypass,       kParamOverdriveOn,
	                           kParamDistortionOn, kParamFuzzOn};
	for (const Case& k : cases)
	{
		SCOPED_TRACE (k.what);
		RecordFields fields;
		k.store (fields);
		const Bytes record = encode (fields);
		ControllerHarness c;
		ProcessorHarness p;
		ASSERT_EQ (c.restore (record), kResultOk);
		ASSERT_EQ (p.restoreState (record), kResultOk);
		const Settings s = p.settings ();
		for (ParamID id : stepped)
			EXPECT_EQ (c.plain (id), plainSetting (s, id)) << "parameter " << id;
	}
}

TEST (ControllerState, FollowsARecordWrittenByTheProcessor)
{
	ProcessorHarness p;
	// Values that are not float-exact, so the record's narrowing to float32 is exercised.
	p.change ({{kParamInputGain, 0.3},
	           {kParamThreshold, 0.123},
	           {kParamRatio, 0.7},
	           {kParamAttRel, 1.0},
	           {kParamAutoMakeup, 1.0},
	           {kParamOutputGain, 0.61},
	           {kParamSaturation, 0.333},
	           {kParamBypass, 1.0},
	           {kParamOverdriveOn, 1.0},
	           {kParamOverdrive, 0.17},
	           {kParamDistortionOn, 1.0},
	           {kParamDistortion, 0.29},
	           {kParamFuzzOn, 1.0},
	           {kParamFuzz, 0.91},
	           {kParamDriveFilter, 0.0777},
	           {kParamOversample, 1.0}});
	const Bytes record = p.saveState ();
	ASSERT_EQ (record.size (), 64u);

	ControllerHarness c;
	ASSERT_EQ (c.restore (record), kResultOk);
	const Settings s = p.settings ();
	for (int32 i = 0; i < kSettingCount; ++i)
	{
		const ParameterSpec& spec = kParameterTable[i];
		const double expected = plainSetting (s, spec.id);
		// Two float32 roundings, each at most 2^-24 relative: the record's narrowing of
		// the value, and the controller's single-precision offset from the range's
		// bottom (dB + 24, Hz - 10). The double scaling both ways adds a few 1e-16 of
		// the range (at most 990 Hz wide), well inside 1e-12.
		const double tolerance =
		    (std::abs (expected) + std::abs (expected - spec.minPlain)) * 0x1p-24 + 1e-12;
		EXPECT_NEAR (c.plain (spec.id), expected, tolerance) << "parameter " << spec.id;
	}
}

// Records that end early: how far each group reaches, starting from a controller whose
// every setting differs from the record's.
TEST (ControllerState, ShortRecords)
{
	RecordFields before;
	before.inputGainDb = 12.f;
	before.thresholdDb = -6.f;
	before.ratioIndex = 9;
	before.attRelIndex = 0;
	before.autoMakeup = 0;
	before.outputGainDb = -18.f;
	before.saturationPercent = 90.f;
	before.bypass = 1; // on, so that a record ending at 28 bytes visibly turns it off
	before.overdriveOn = 0;
	before.overdrivePercent = 80.f;
	before.distortionOn = 0;
	before.distortionPercent = 70.f;
	before.fuzzOn = 0;
	before.fuzzPercent = 10.f;
	before.driveFilterHz = 1000.f;
	before.oversampleIndex = 0;

	RecordFields record = distinctRecord (); // bypass 1, every drive switch on

	struct Case
	{
		size_t length;
		tresult result;
		int32 settingsTaken; // leading settings (table order) that take the record's value
		bool bypassOff;      // the bypass read failed and yields off
	};
	const Case cases[] = {
	    {0, kResultFalse, 0, false},  // nothing to read
	    {12, kResultFalse, 0, false}, // ends inside the compressor group: nothing changes
	    {24, kResultFalse, 0, false}, // last compressor field missing: nothing changes
	    {27, kResultFalse, 0, false}, // a partial field counts as missing
	    {28, kResultOk, 7, true},     // compressor only; bypass unread
	    {32, kResultOk, 8, false},    // compressor and bypass
	    {52, kResultOk, 8, false},    // drive stages incomplete: none of them change
	    {56, kResultOk, 14, false},   // drive stages, no filter or oversampling
	    {60, kResultOk, 15, false},   // all but oversampling
	    {64, kResultOk, 16, false},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE (::testing::Message () << k.length << " bytes");
		ControllerHarness c;
		ASSERT_EQ (c.restore (encode (before)), kResultOk);
		const auto old = c.settingValues ();
		EXPECT_EQ (c.restore (encode (record, k.length)), k.result);
		auto expected = old;
		for (int32 i = 0; i < k.settingsTaken; ++i)
			expected[i] = kDistinctNormalized[i];
		if (k.bypassOff)
			expected[7] = 0.0; // "Bypass" is row 7
		expectValues (c.settingValues (), expected);
	}
}

TEST (ControllerState, NoStreamChangesNothing)
{
	ControllerHarness c;
	const auto old = c.settingValues ();
	EXPECT_EQ (c.controller->setComponentState (nullptr), kResultFalse);
	EXPECT_EQ (c.settingValues (), old);
}

// A project saved from one instance and opened in another, as a host does it: the
// processor takes the record with setState, the controller the same bytes with
// setComponentState.
TEST (ControllerState, SaveAndRestoreAcrossTwoInstances)
{
	// Normalised values whose plain settings are exact in float32, so that the restored
	// instance runs with the very same numbers as the original.
	const std::vector<std::pair<ParamID, double>> edits = {
	    {kParamInputGain, 0.625},   // +6 dB
	    {kParamThreshold, 0.5},     // -30 dB
	    {kParamRatio, 0.5},         // "6:1"
	    {kParamAttRel, 1.0},        // "1176"
	    {kParamAutoMakeup, 1.0},    //
	    {kParamOutputGain, 0.4375}, // -3 dB
	    {kParamSaturation, 0.75},   // 75 %
	    {kParamOverdriveOn, 1.0},   //
	    {kParamOverdrive, 0.25},    // 25 %
	    {kParamDistortionOn, 1.0},  //
	    {kParamDistortion, 0.5},    // 50 %
	    {kParamFuzzOn, 1.0},        //
	    {kParamFuzz, 0.125},        // 12.5 %
	    {kParamDriveFilter, 0.5},   // 505 Hz
	    {kParamOversample, 0.5},    // "8X"
	};

	ProcessorHarness processorOne;
	ControllerHarness controllerOne;
	processorOne.change (edits);
	for (const auto& [id, v] : edits)
		controllerOne.controller->setParamNormalized (id, v); // the host relays each edit
	const Bytes record = processorOne.saveState ();

	ProcessorHarness processorTwo;
	ControllerHarness controllerTwo;
	ASSERT_EQ (processorTwo.restoreState (record), kResultOk);
	ASSERT_EQ (controllerTwo.restore (record), kResultOk);

	const Settings one = processorOne.settings ();
	const Settings two = processorTwo.settings ();
	for (ParamID id : settingIds ())
	{
		EXPECT_EQ (plainSetting (two, id), plainSetting (one, id)) << "parameter " << id;
		EXPECT_NEAR (controllerTwo.value (id), controllerOne.value (id), kScalingTolerance)
		    << "parameter " << id;
		EXPECT_EQ (controllerTwo.display (id), controllerOne.display (id)) << "parameter " << id;
	}

	// Seeded noise at a level that compresses and drives.
	std::mt19937 rng (2026);
	std::uniform_real_distribution<float> noise (-0.8f, 0.8f);
	std::vector<float> left (4096), right (4096);
	for (size_t i = 0; i < left.size (); ++i)
	{
		left[i] = noise (rng);
		right[i] = noise (rng);
	}
	const auto outOne = processorOne.render (left, right);
	const auto outTwo = processorTwo.render (left, right);
	EXPECT_EQ (outOne.first, outTwo.first);
	EXPECT_EQ (outOne.second, outTwo.second);
	EXPECT_NE (outOne.first, left) << "the settings should change the sound";
}
