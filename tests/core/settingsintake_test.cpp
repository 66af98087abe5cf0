// The core's intake of plain values, which every format feeds: what a value does to its
// setting, and what a bad value does not.
#include "core/settingsintake.h"
#include "parameters/parametertable.h"

#include <gtest/gtest.h>

#include <limits>

using namespace BrakCompressorProVST;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN ();
constexpr double kInf = std::numeric_limits<double>::infinity ();

struct Case
{
	uint32_t id;
	double plain;
	double expected; // the setting afterwards, switches as 0 or 1
};

double settingOf (const Settings& s, uint32_t id)
{
	switch (id)
	{
		case kParamInputGain: return s.inputGainDb;
		case kParamThreshold: return s.thresholdDb;
		case kParamRatio: return s.ratioIndex;
		case kParamAttRel: return s.attRelIndex;
		case kParamAutoMakeup: return s.autoMakeup;
		case kParamOutputGain: return s.outputGainDb;
		case kParamSaturation: return s.saturationPercent;
		case kParamBypass: return s.bypass;
		case kParamOverdriveOn: return s.overdriveOn;
		case kParamOverdrive: return s.overdrivePercent;
		case kParamDistortionOn: return s.distortionOn;
		case kParamDistortion: return s.distortionPercent;
		case kParamFuzzOn: return s.fuzzOn;
		case kParamFuzz: return s.fuzzPercent;
		case kParamDriveFilter: return s.driveFilterHz;
		case kParamOversample: return s.oversampleIndex;
	}
	ADD_FAILURE () << "no setting " << id;
	return 0.0;
}

TEST (SettingsIntake, PlainValuesInRangeOutOfRangeAndNonFinite)
{
	const Case cases[] = {
	    // in range: taken as they are
	    {kParamInputGain, -7.25, -7.25},
	    {kParamThreshold, -41.5, -41.5},
	    {kParamSaturation, 33.0, 33.0},
	    {kParamDriveFilter, 432.1, 432.1},
	    // out of range: the nearer end
	    {kParamInputGain, 100.0, 24.0},
	    {kParamOutputGain, -1e300, -24.0},
	    {kParamThreshold, 3.0, 0.0},
	    {kParamFuzz, -5.0, 0.0},
	    {kParamDriveFilter, 1.0, 10.0},
	    // lists: the nearest entry, held to the list
	    {kParamRatio, 2.49, 2.0},
	    {kParamRatio, 2.5, 3.0},
	    {kParamRatio, 42.0, 10.0},
	    {kParamAttRel, 0.5, 1.0},
	    {kParamOversample, -3.0, 0.0},
	    {kParamOversample, 9.0, 4.0},
	    // switches: on above one half only
	    {kParamBypass, 0.5, 0.0},
	    {kParamBypass, 0.51, 1.0},
	    {kParamFuzzOn, 1e30, 1.0},
	    {kParamOverdriveOn, -1.0, 0.0},
	    // not a number or infinite: dropped, the start value stays
	    {kParamInputGain, kNaN, 0.0},
	    {kParamThreshold, -kInf, -20.0},
	    {kParamRatio, kInf, 2.0},
	    {kParamBypass, kInf, 0.0},
	    {kParamDriveFilter, kNaN, 80.0},
	    {kParamOversample, kNaN, 1.0},
	};
	for (const Case& c : cases)
	{
		SharedSettings s;
		applyPlainValue (s, c.id, c.plain);
		EXPECT_EQ (settingOf (s.snapshot (), c.id), c.expected)
		    << "parameter " << c.id << ", plain " << c.plain;
	}
}

TEST (SettingsIntake, MetersAndUnknownIdentifiersChangeNothing)
{
	for (uint32_t id : {uint32_t (kParamGainReduction), uint32_t (kParamDriveMeter),
	                    uint32_t (kParamOutputLevelR), 99u, 122u, 0xffffffffu})
	{
		SharedSettings s;
		EXPECT_FALSE (applyPlainValue (s, id, 1.0));
		const Settings after = s.snapshot ();
		const Settings fresh;
		for (int32_t i = 0; i < kSettingCount; ++i)
		{
			const uint32_t setting = kParameterTable[size_t (i)].id;
			EXPECT_EQ (settingOf (after, setting), settingOf (fresh, setting)) << id;
		}
	}
}

// Only a move of "Oversample" to another index is reported: that one clears the
// oversamplers' histories.
TEST (SettingsIntake, OversampleReportsOnlyAMove)
{
	SharedSettings s; // starts at index 1, "4X"
	EXPECT_FALSE (applyPlainValue (s, kParamOversample, 1.0));
	EXPECT_FALSE (applyPlainValue (s, kParamOversample, 1.4));
	EXPECT_TRUE (applyPlainValue (s, kParamOversample, 3.0));
	EXPECT_FALSE (applyPlainValue (s, kParamOversample, kNaN));
	EXPECT_FALSE (applyPlainValue (s, kParamOversample, 99.0 - 95.0 - 1.0));
	EXPECT_TRUE (applyPlainValue (s, kParamOversample, -1.0));
	EXPECT_EQ (s.snapshot ().oversampleIndex, 0);
	EXPECT_FALSE (applyPlainValue (s, kParamRatio, 7.0));
}

} // namespace
