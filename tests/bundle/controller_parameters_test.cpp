// The parameters as a host sees them: the built bundle loaded through our host code, the
// controller created from the factory, initialised and connected as hosts do it.
#include "bundletesting.h"

#include "hostlib/parametersetting.h"

#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

#include <optional>
#include <string>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::BundleTesting;

namespace {

class ControllerThroughBundle : public ::testing::Test
{
protected:
	IEditController& controller ()
	{
		EXPECT_NE (plugin.controller (), nullptr);
		return *plugin.controller ();
	}

	std::string display (ParamID id, ParamValue normalized)
	{
		String128 text {};
		EXPECT_EQ (controller ().getParamStringByValue (id, normalized, text), kResultOk);
		return VST3::StringConvert::convert (text);
	}

	std::optional<ParamValue> parse (ParamID id, const std::string& text)
	{
		String128 text16 {};
		VST3::StringConvert::convert (text, text16);
		ParamValue value = -1.0;
		if (controller ().getParamValueByString (id, text16, value) != kResultOk)
			return std::nullopt;
		return value;
	}

	std::shared_ptr<Host::Module> module = loadBundle ();
	PluginInstance plugin {module};
};

} // namespace

TEST_F (ControllerThroughBundle, DescribesEveryParameterInRegistrationOrder)
{
	constexpr int32 kCanAutomate = ParameterInfo::kCanAutomate;
	constexpr int32 kList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
	constexpr int32 kBypass = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
	constexpr int32 kMeter = ParameterInfo::kIsReadOnly;
	struct Row
	{
		ParamID id;
		const char* title;
		const char* units;
		int32 steps;
		int32 flags;
		double defaultNormalized;
	};
	// Index = position in this table. "Oversample" (121) comes before the meters, and
	// "Input Level Meter R" (119) before "Output Level Meter L" (118).
	const Row rows[] = {
	    {100, "Input Gain", "dB", 0, kCanAutomate, 0.5},
	    {101, "Threshold", "dB", 0, kCanAutomate, 40.0 / 60.0},
	    {102, "Ratio", "", 10, kList, 0.0},
	    {103, "Att/Rel", "", 1, kList, 0.0},
	    {104, "Auto Makeup", "", 1, kCanAutomate, 0.0},
	    {105, "Output Gain", "dB", 0, kCanAutomate, 0.5},
	    {106, "Saturation", "%", 0, kCanAutomate, 0.25},
	    {107, "Bypass", "", 1, kBypass, 0.0},
	    {109, "Overdrive On", "", 1, kCanAutomate, 0.0},
	    {110, "Overdrive", "%", 0, kCanAutomate, 0.5},
	    {111, "Distortion On", "", 1, kCanAutomate, 0.0},
	    {112, "Distortion", "%", 0, kCanAutomate, 0.5},
	    {113, "Fuzz On", "", 1, kCanAutomate, 0.0},
	    {114, "Fuzz", "%", 0, kCanAutomate, 0.5},
	    {115, "Drive Filter", "Hz", 0, kCanAutomate, 70.0 / 990.0},
	    {121, "Oversample", "", 4, kList, 0.0},
	    {108, "Gain Reduction", "dB", 0, kMeter, 0.0},
	    {116, "Drive Meter", "", 0, kMeter, 0.0},
	    {117, "Input Level Meter L", "", 0, kMeter, 0.0},
	    {119, "Input Level Meter R", "", 0, kMeter, 0.0},
	    {118, "Output Level Meter L", "", 0, kMeter, 0.0},
	    {120, "Output Level Meter R", "", 0, kMeter, 0.0},
	};
	ASSERT_EQ (controller ().getParameterCount (), 22);
	for (int32 index = 0; index < 22; ++index)
	{
		const Row& row = rows[index];
		SCOPED_TRACE (::testing::Message () << "index " << index << " " << row.title);
		ParameterInfo info {};
		ASSERT_EQ (controller ().getParameterInfo (index, info), kResultOk);
		EXPECT_EQ (info.id, row.id);
		EXPECT_EQ (VST3::StringConvert::convert (info.title), row.title);
		EXPECT_EQ (VST3::StringConvert::convert (info.shortTitle), "");
		EXPECT_EQ (VST3::StringConvert::convert (info.units), row.units);
		EXPECT_EQ (info.stepCount, row.steps);
		EXPECT_EQ (info.flags, row.flags);
		// Defaults come from plain values through one double division each.
		EXPECT_DOUBLE_EQ (info.defaultNormalizedValue, row.defaultNormalized);
		EXPECT_EQ (info.unitId, kRootUnitId);
	}
	ParameterInfo beyond {};
	EXPECT_NE (controller ().getParameterInfo (22, beyond), kResultOk);
}

TEST_F (ControllerThroughBundle, DisplayStrings)
{
	struct Case
	{
		ParamID id;
		ParamValue normalized;
		const char* shown;
	};
	const Case cases[] = {
	    // range: four decimals, units left to the host
	    {kParamInputGain, 0.5, "0.0000"},
	    {kParamInputGain, 0.0, "-24.0000"},
	    {kParamThreshold, 0.0, "-60.0000"},
	    {kParamThreshold, 40.0 / 60.0, "-20.0000"},
	    {kParamSaturation, 0.25, "25.0000"},
	    {kParamDriveFilter, 70.0 / 990.0, "80.0000"},
	    {kParamDriveFilter, 1.0, "1000.0000"},
	    // list: entry min(steps, floor(normalised * entries))
	    {kParamRatio, 0.0, "1:1"},
	    {kParamRatio, 0.2, "2:1"},
	    {kParamRatio, 0.9, "20:1"},
	    {kParamRatio, 1.0, "Inf:1"},
	    {kParamRatio, 0.15, "1.5:1"},
	    {kParamAttRel, 0.0, "LA-2A"},
	    {kParamAttRel, 0.5, "1176"},
	    {kParamAttRel, 1.0, "1176"},
	    {kParamOversample, 0.0, "OFF"},
	    {kParamOversample, 0.25, "4X"},
	    {kParamOversample, 0.5, "8X"},
	    {kParamOversample, 1.0, "32X"},
	    // switch: on above one half
	    {kParamAutoMakeup, 0.5, "Off"},
	    {kParamAutoMakeup, 0.51, "On"},
	    {kParamBypass, 0.0, "Off"},
	    {kParamBypass, 1.0, "On"},
	    // meter: as range
	    {kParamGainReduction, 0.5, "10.0000"},
	    {kParamDriveMeter, 0.25, "0.2500"},
	    {kParamOutputLevelR, 1.0, "1.0000"},
	};
	for (const Case& k : cases)
		EXPECT_EQ (display (k.id, k.normalized), k.shown)
		    << "parameter " << k.id << " at " << k.normalized;
}

TEST_F (ControllerThroughBundle, TextEntry)
{
	struct Case
	{
		ParamID id;
		const char* text;
		std::optional<ParamValue> normalized; // nullopt: refused
	};
	const Case cases[] = {
	    // range and meter: a number in plain units, limited to the range
	    {kParamInputGain, "-12", 0.25},
	    {kParamInputGain, "30", 1.0},
	    {kParamThreshold, "-20", 40.0 / 60.0},
	    {kParamDriveFilter, "80", 70.0 / 990.0},
	    {kParamDriveFilter, "5", 0.0},
	    {kParamSaturation, "62.5", 0.625},
	    {kParamGainReduction, "10", 0.5},
	    {kParamInputGain, "loud", std::nullopt},
	    // list: only the exact text of an entry
	    {kParamRatio, "Inf:1", 1.0},
	    {kParamRatio, "2:1", 0.2},
	    {kParamRatio, "1.5:1", 0.1},
	    {kParamRatio, "7:1", std::nullopt},
	    {kParamAttRel, "1176", 1.0},
	    {kParamAttRel, "LA-2A", 0.0},
	    {kParamOversample, "16X", 0.75},
	    {kParamOversample, "OFF", 0.0},
	    // switch: a number taken as the normalised value; the word is not read
	    {kParamBypass, "1", 1.0},
	    {kParamBypass, "0", 0.0},
	    {kParamFuzzOn, "0.3", 0.3},
	    {kParamBypass, "On", std::nullopt},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE (::testing::Message () << "parameter " << k.id << " \"" << k.text << "\"");
		const auto parsed = parse (k.id, k.text);
		ASSERT_EQ (parsed.has_value (), k.normalized.has_value ());
		if (parsed)
		{
			// Plain to normalised is one subtraction and one division in double.
			EXPECT_NEAR (*parsed, *k.normalized, 1e-15);
		}
	}
}

// A host that loads a project gives the processor's record to the controller: after
// playing with changed settings, the sync leaves every control showing what runs.
TEST (ControllerThroughBundleState, FollowsTheProcessorAfterASync)
{
	RunningPlugin running;
	ASSERT_EQ (running.run (64, {{kParamThreshold, 0.5, 0},
	                             {kParamRatio, 1.0, 0},
	                             {kParamAttRel, 1.0, 0},
	                             {kParamBypass, 1.0, 0},
	                             {kParamFuzz, 0.125, 0},
	                             {kParamOversample, 0.75, 0}}),
	           kResultOk);
	ASSERT_TRUE (running.plugin.syncControllerFromProcessor ());
	IEditController& c = *running.plugin.controller ();
	const std::pair<ParamID, const char*> expected[] = {
	    {kParamThreshold, "-30.0000"}, {kParamRatio, "Inf:1"}, {kParamAttRel, "1176"},
	    {kParamBypass, "On"},          {kParamFuzz, "12.5000"}, {kParamOversample, "16X"},
	    {kParamInputGain, "0.0000"},   // untouched settings keep the processor's start
	};
	for (const auto& [id, shown] : expected)
	{
		String128 text {};
		ASSERT_EQ (c.getParamStringByValue (id, c.getParamNormalized (id), text), kResultOk);
		EXPECT_EQ (VST3::StringConvert::convert (text), shown) << "parameter " << id;
	}
}

// The three texts users type after --set that the readers alone would not all take:
// a list entry with a colon, a list entry that is a number, and a switch's display text
// (more settings in parametersetting_test.cpp).
TEST_F (ControllerThroughBundle, SettingsByTitleAndDisplayedValue)
{
	struct Case
	{
		const char* title;
		const char* value;
		ParamID id;
		ParamValue normalized;
	};
	const Case cases[] = {
	    {"Ratio", "Inf:1", kParamRatio, 1.0},
	    {"Att/Rel", "1176", kParamAttRel, 1.0},
	    {"Bypass", "On", kParamBypass, 1.0},
	    {"Fuzz On", "Off", kParamFuzzOn, 0.0},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE (::testing::Message () << k.title << "=" << k.value);
		const Host::ParameterAssignment a = Host::resolveSetting (controller (), k.title, k.value);
		EXPECT_EQ (a.id, k.id);
		EXPECT_NEAR (a.normalized, k.normalized, 1e-15); // one division in double
	}
}
