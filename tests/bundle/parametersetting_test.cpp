// "Title=value" settings resolved through the bundle's own controller, as
// `brakhost render --set` does.
#include "bundletesting.h"

#include "hostlib/hosterror.h"
#include "hostlib/parametersetting.h"

namespace BrakCompressorProVST {
namespace BundleTesting {
namespace {

struct SettingCase
{
	const char* name;
	std::string text;
	ParamID id;
	double normalized;
};

class ParameterSetting : public testing::TestWithParam<SettingCase>
{
};

TEST_P (ParameterSetting, ResolvesThroughTheController)
{
	const SettingCase& c = GetParam ();
	auto module = loadBundle ();
	PluginInstance plugin (module);
	if (!plugin.controller ())
		GTEST_SKIP () << "the bundle has no edit controller yet";
	const Host::ParameterAssignment a = Host::parseSetting (*plugin.controller (), c.text);
	EXPECT_EQ (a.id, c.id);
	// The controller normalises in double precision: (plain - min) / (max - min).
	EXPECT_NEAR (a.normalized, c.normalized, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, ParameterSetting,
    testing::Values (
        SettingCase {"PlainDecibels", "Threshold=-30", kParamThreshold, 0.5},
        SettingCase {"TitleIgnoringCase", "threshold=-30", kParamThreshold, 0.5},
        SettingCase {"RangeEndIsInRange", "Input Gain=24", kParamInputGain, 1.0},
        SettingCase {"ListEntry", "Ratio=4:1", kParamRatio, 0.4},
        SettingCase {"LastListEntry", "Oversample=32X", kParamOversample, 1.0},
        SettingCase {"ListEntryIgnoringCase", "Oversample=32x", kParamOversample, 1.0},
        SettingCase {"ListEntryIgnoringCaseByDisplayText", "Att/Rel=la-2a", kParamAttRel, 0.0},
        SettingCase {"SwitchAsNumber", "Bypass=1", kParamBypass, 1.0},
        // The controller reads a switch only as a number; its display text names a step.
        SettingCase {"SwitchByDisplayText", "Auto Makeup=On", kParamAutoMakeup, 1.0},
        SettingCase {"Hertz", "Drive Filter=505", kParamDriveFilter, 0.5}),
    [] (const testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

} // namespace
} // namespace BundleTesting
} // namespace BrakCompressorProVST
