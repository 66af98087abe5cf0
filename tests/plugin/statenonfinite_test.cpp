// Stored levels that no control can set (found by fuzzing the state readers and process):
// NaN, infinities and values far outside the parameters' ranges. A level is taken at its
// range's nearer end and NaN as the setting's default (not the value before, which the
// driven record sets elsewhere), on the processor and in the controller alike, and the
// audio stays finite.
#include "controllertesting.h"

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();
constexpr float kInf = std::numeric_limits<float>::infinity ();

// Every drive stage on, so that each level reaches the audio.
RecordFields driven ()
{
	RecordFields f;
	f.inputGainDb = 6.f;
	f.thresholdDb = -30.f;
	f.outputGainDb = -3.f;
	f.distortionPercent = 70.f;
	f.driveFilterHz = 200.f;
	f.overdriveOn = f.distortionOn = f.fuzzOn = 1;
	return f;
}

TEST (StoredLevelsOutsideTheirRange, ClampOrKeepAlikeOnBothSidesAndTheAudioStaysFinite)
{
	struct Case
	{
		const char* name;
		float RecordFields::*field;
		ParamID id;
		float stored;
		double expectedPlain;
	};
	const Case cases[] = {
	    // +1000 dB of output gain made every processed sample infinite
	    {"output gain +1000 dB", &RecordFields::outputGainDb, kParamOutputGain, 1000.f, 24.0},
	    {"output gain NaN", &RecordFields::outputGainDb, kParamOutputGain, kNaN, 0.0},
	    {"output gain +inf", &RecordFields::outputGainDb, kParamOutputGain, kInf, 24.0},
	    {"input gain NaN", &RecordFields::inputGainDb, kParamInputGain, kNaN, 0.0},
	    {"input gain -inf", &RecordFields::inputGainDb, kParamInputGain, -kInf, -24.0},
	    {"threshold +30 dB", &RecordFields::thresholdDb, kParamThreshold, 30.f, 0.0},
	    {"threshold NaN", &RecordFields::thresholdDb, kParamThreshold, kNaN, -20.0},
	    {"saturation 1e20 %", &RecordFields::saturationPercent, kParamSaturation, 1e20f, 100.0},
	    {"overdrive -50 %", &RecordFields::overdrivePercent, kParamOverdrive, -50.f, 0.0},
	    {"distortion NaN", &RecordFields::distortionPercent, kParamDistortion, kNaN, 50.0},
	    {"fuzz 1e6 %", &RecordFields::fuzzPercent, kParamFuzz, 1e6f, 100.0},
	    {"drive filter 0 Hz", &RecordFields::driveFilterHz, kParamDriveFilter, 0.f, 10.0},
	    {"drive filter 1e7 Hz", &RecordFields::driveFilterHz, kParamDriveFilter, 1e7f, 1000.0},
	    {"drive filter NaN", &RecordFields::driveFilterHz, kParamDriveFilter, kNaN, 80.0},
	};

	std::vector<float> sine (2048);
	for (size_t i = 0; i < sine.size (); ++i)
		sine[i] = 0.7f * std::sin (0.03f * static_cast<float> (i));

	for (const Case& k : cases)
	{
		SCOPED_TRACE (k.name);
		ProcessorHarness p;
		ControllerHarness c;
		const RecordFields good = driven ();
		ASSERT_EQ (p.restoreState (encode (good)), kResultOk);
		ASSERT_EQ (c.restore (encode (good)), kResultOk);
		RecordFields odd = good;
		odd.*k.field = k.stored;
		odd.ratioIndex = 9; // the rest of the record is taken as usual
		EXPECT_EQ (p.restoreState (encode (odd)), kResultOk);
		EXPECT_EQ (c.restore (encode (odd)), kResultOk);

		const double expected = k.expectedPlain;
		EXPECT_EQ (plainSetting (p.settings (), k.id), expected);
		// the controller's offset from the range's bottom is formed in single precision:
		// half a float ulp at up to 1000 is 3.1e-5
		EXPECT_NEAR (c.plain (k.id), expected, 1e-4);
		EXPECT_EQ (p.settings ().ratioIndex, 9);
		EXPECT_EQ (c.plain (kParamRatio), 9.0);

		const auto out = p.render (sine, sine);
		bool finite = true;
		for (size_t i = 0; i < sine.size (); ++i)
			finite = finite && std::isfinite (out.first[i]) && std::isfinite (out.second[i]);
		EXPECT_TRUE (finite);
	}
}

} // namespace
