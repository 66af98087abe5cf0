// Settings typed as "Title=value" read into plain values from the parameter table alone, as
// the factory preset table is read for the LV2 bundle. The VST 3 build's presets are made
// from the same texts through its controller; tests/lv2/check_presets.sh compares the two.

#include "parameters/parametertext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace BrakCompressorProVST {
namespace {

// A row of the table below. The name becomes part of the test's own name, so it must be unique
// among the rows and hold only letters, digits and underscores, as GoogleTest demands.
struct TextCase
{
	const char* name;
	ParameterId id;
	const char* text;
	std::optional<double> plain; // nothing: the text means no value of the setting
};

class PlainFromText : public testing::TestWithParam<TextCase>
{
};

TEST_P (PlainFromText, ReadsTheValueTheTextMeans)
{
	const TextCase& c = GetParam ();
	const ParameterSpec* spec = findParameter (c.id);
	// The stopping checks stand before the dereferences they guard: the spec must exist before
	// *spec is formed, and both sides must agree on having a value before *plain is read.
	ASSERT_NE (spec, nullptr);
	const std::optional<double> plain = plainFromText (*spec, c.text);
	ASSERT_EQ (plain.has_value (), c.plain.has_value ()) << '"' << c.text << '"';
	if (c.plain)
	{
		EXPECT_EQ (*plain, *c.plain); // exactly: the port carries what the text says
	}
}

// A list setting's plain value is the position of its entry counted from 0: "OFF" gives 0 and
// "32x" gives 4, while "1176" gives 1 because it is matched as an entry and not read as a number.
// Values outside the range are refused, not clamped: "-60.5" gives nothing rather than the nearest
// limit. A switch takes its words and also the number 1, but nothing between off and on or beyond.
INSTANTIATE_TEST_SUITE_P (
    Texts, PlainFromText,
    testing::Values (
        TextCase {"Decibels", kParamThreshold, "-30", -30.0},
        TextCase {"DecimalFraction", kParamOutputGain, "-9.2", -9.2},
        TextCase {"SpacesAround", kParamOutputGain, "  1.5 ", 1.5},
        TextCase {"WithItsUnits", kParamDriveFilter, "120 Hz", 120.0},
        TextCase {"WithItsUnitsIgnoringCase", kParamDriveFilter, "120hz", 120.0},
        TextCase {"WithOtherUnits", kParamDriveFilter, "120 dB", std::nullopt},
        TextCase {"RangeEnds", kParamInputGain, "24", 24.0},
        TextCase {"BelowTheRange", kParamThreshold, "-60.5", std::nullopt},
        TextCase {"AboveTheRange", kParamThreshold, "0.1", std::nullopt},
        TextCase {"NotANumber", kParamThreshold, "loud", std::nullopt},
        TextCase {"NumberThenWords", kParamThreshold, "-30 loud", std::nullopt},
        TextCase {"Empty", kParamThreshold, "", std::nullopt},
        TextCase {"NaN", kParamSaturation, "nan", std::nullopt},
        TextCase {"Infinity", kParamSaturation, "inf", std::nullopt},
        TextCase {"ListEntry", kParamRatio, "4:1", 4.0},
        TextCase {"ListEntryIgnoringCase", kParamRatio, "inf:1", 10.0},
        TextCase {"FirstListEntry", kParamOversample, "OFF", 0.0},
        TextCase {"LastListEntryIgnoringCase", kParamOversample, "32x", 4.0},
        TextCase {"NumericLookingEntry", kParamAttRel, "1176", 1.0},
        TextCase {"NotAnEntry", kParamRatio, "7:1", std::nullopt},
        // a list is named by its entries; an index is not one of them
        TextCase {"ListIndex", kParamRatio, "4", std::nullopt},
        TextCase {"SwitchOn", kParamAutoMakeup, "On", 1.0},
        TextCase {"SwitchOffIgnoringCase", kParamAutoMakeup, "off", 0.0},
        TextCase {"SwitchAsNumber", kParamBypass, "1", 1.0},
        TextCase {"SwitchHalfWay", kParamFuzzOn, "0.5", std::nullopt},
        TextCase {"SwitchBeyondOn", kParamFuzzOn, "2", std::nullopt},
        TextCase {"MeterTakesNoValue", kParamGainReduction, "3", std::nullopt}),
    [] (const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Only the case may differ: a misspelling or a trailing space finds nothing. A meter has its row
// in the parameter table, yet its title must not be found, so no settings text can address it.
TEST (FindSettingByTitle, ExactThenIgnoringCaseAndNeverAMeter)
{
	ASSERT_NE (findSettingByTitle ("Att/Rel"), nullptr);
	EXPECT_EQ (findSettingByTitle ("Att/Rel")->id, kParamAttRel);
	ASSERT_NE (findSettingByTitle ("drive filter"), nullptr);
	EXPECT_EQ (findSettingByTitle ("drive filter")->id, kParamDriveFilter);
	EXPECT_EQ (findSettingByTitle ("Treshold"), nullptr);
	EXPECT_EQ (findSettingByTitle ("Drive Filter "), nullptr); // the caller trims
	EXPECT_EQ (findSettingByTitle ("Gain Reduction"), nullptr);
	EXPECT_EQ (findSettingByTitle (""), nullptr);
}

TEST (ReadSettingText, TitleAndValueOrWhyNot)
{
	std::string error;
	// The spaces around the equals sign must be trimmed before the lookup, since
	// findSettingByTitle refuses a title with a space at its end.
	const auto gain = readSettingText ("Output Gain = -3.5", error);
	ASSERT_TRUE (gain.has_value ()) << error;
	EXPECT_EQ (gain->spec->id, kParamOutputGain);
	EXPECT_EQ (gain->plain, -3.5);

	struct Fault
	{
		const char* text;
		const char* says;
	};
	// The faults are met in the order of reading: no separator, unknown title, refused value.
	// "Threshold=" has its separator, so it must get as far as the value check and be reported
	// with an empty value.
	for (const Fault& f : {Fault {"Threshold -30", "expected Title=value"},
	                       Fault {"Treshold=-30", "no setting titled \"Treshold\""},
	                       Fault {"Ratio=7:1", "\"7:1\" is not a value of \"Ratio\""},
	                       Fault {"Threshold=", "\"\" is not a value of \"Threshold\""}})
	{
		// Emptied each time, so that a message left by the previous fault cannot satisfy the
		// search below.
		error.clear ();
		EXPECT_FALSE (readSettingText (f.text, error).has_value ()) << f.text;
		EXPECT_NE (error.find (f.says), std::string::npos) << f.text << ": " << error;
	}
}

} // namespace
} // namespace BrakCompressorProVST
