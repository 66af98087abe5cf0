// Stored records whose float fields hold NaN or an infinity (found by fuzzing the state
// readers): such a field keeps the value it had, on the processor and in the controller
// alike, and the audio stays finite.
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

struct FloatField
{
	const char* name;
	float RecordFields::*field;
	ParamID id;
};

const FloatField kFloatFields[] = {
    {"input gain", &RecordFields::inputGainDb, kParamInputGain},
    {"threshold", &RecordFields::thresholdDb, kParamThreshold},
    {"output gain", &RecordFields::outputGainDb, kParamOutputGain},
    {"saturation", &RecordFields::saturationPercent, kParamSaturation},
    {"overdrive", &RecordFields::overdrivePercent, kParamOverdrive},
    {"distortion", &RecordFields::distortionPercent, kParamDistortion},
    {"fuzz", &RecordFields::fuzzPercent, kParamFuzz},
    {"drive filter", &RecordFields::driveFilterHz, kParamDriveFilter},
};

// Every drive stage on, so that each float field reaches the audio.
RecordFields driven ()
{
	RecordFields f;
	f.thresholdDb = -30.f;
	f.overdriveOn = f.distortionOn = f.fuzzOn = 1;
	return f;
}

TEST (StateNonFiniteFields, KeepTheirValueOnBothSidesAndTheAudioStaysFinite)
{
	std::vector<float> sine (2048);
	for (size_t i = 0; i < sine.size (); ++i)
		sine[i] = 0.7f * std::sin (0.03f * static_cast<float> (i));

	for (const auto& field : kFloatFields)
	{
		for (const float bad : {kNaN, kInf, -kInf})
		{
			SCOPED_TRACE (std::string (field.name) + " = " + std::to_string (bad));
			ProcessorHarness p;
			ControllerHarness c;
			const RecordFields good = driven ();
			ASSERT_EQ (p.restoreState (encode (good)), kResultOk);
			ASSERT_EQ (c.restore (encode (good)), kResultOk);
			const Settings before = p.settings ();
			const double shownBefore = c.value (field.id);

			RecordFields broken = good;
			broken.*field.field = bad;
			// the rest of the record is taken as usual
			broken.ratioIndex = 9;
			EXPECT_EQ (p.restoreState (encode (broken)), kResultOk);
			EXPECT_EQ (c.restore (encode (broken)), kResultOk);

			EXPECT_EQ (plainSetting (p.settings (), field.id), plainSetting (before, field.id));
			EXPECT_EQ (c.value (field.id), shownBefore);
			EXPECT_EQ (p.settings ().ratioIndex, 9);
			EXPECT_EQ (c.plain (kParamRatio), 9.0);

			const auto out = p.render (sine, sine);
			bool finite = true;
			for (size_t i = 0; i < sine.size (); ++i)
				finite = finite && std::isfinite (out.first[i]) && std::isfinite (out.second[i]);
			EXPECT_TRUE (finite);
		}
	}
}

} // namespace
