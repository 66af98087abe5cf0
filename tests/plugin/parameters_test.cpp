// The parameter table as the host sees it: each row built into its SDK parameter object,
// with its information, display strings, text input and plain/normalised conversions.
#include "vst3/controller/parameterfactory.h"
#include "parameters/parametertable.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;

IPtr<Parameter> makeParameter (ParameterId id)
{
	const ParameterSpec* spec = findParameter (id);
	EXPECT_NE (spec, nullptr) << id;
	return spec ? owned (createParameter (*spec)) : nullptr;
}

std::string toAscii (const TChar* text)
{
	char8 buffer[256] = {};
	UString (const_cast<TChar*> (text), 128).toAscii (buffer, sizeof (buffer));
	return buffer;
}

struct Utf16Text
{
	explicit Utf16Text (const char* text) { UString (buffer, 128).fromAscii (text); }
	String128 buffer {};
};

std::string display (Parameter& parameter, ParamValue normalized)
{
	String128 text {};
	parameter.toString (normalized, text);
	return toAscii (text);
}

// What the host sees of each row, in registration order. Units: nullptr for no units text
// at all, "" for an empty one. Flags: 1 kCanAutomate, 2 kIsReadOnly, 9 kCanAutomate |
// kIsList, 65537 kCanAutomate | kIsBypass.
struct ExpectedRow
{
	uint32 id;
	const char* title;
	const char* units;
	int32 stepCount;
	int32 flags;
	double defaultNormalized;
	double initialNormalized; // < 0: none beyond the default
};

const std::vector<ExpectedRow> kExpectedRows = {
    {100, "Input Gain", "dB", 0, 1, 0.5, -1.0},
    {101, "Threshold", "dB", 0, 1, 40.0 / 60.0, -1.0},
    {102, "Ratio", nullptr, 10, 9, 0.0, 0.2},
    {103, "Att/Rel", nullptr, 1, 9, 0.0, -1.0},
    {104, "Auto Makeup", nullptr, 1, 1, 0.0, -1.0},
    {105, "Output Gain", "dB", 0, 1, 0.5, -1.0},
    {106, "Saturation", "%", 0, 1, 0.25, -1.0},
    {107, "Bypass", nullptr, 1, 65537, 0.0, -1.0},
    {109, "Overdrive On", nullptr, 1, 1, 0.0, -1.0},
    {110, "Overdrive", "%", 0, 1, 0.5, -1.0},
    {111, "Distortion On", nullptr, 1, 1, 0.0, -1.0},
    {112, "Distortion", "%", 0, 1, 0.5, -1.0},
    {113, "Fuzz On", nullptr, 1, 1, 0.0, -1.0},
    {114, "Fuzz", "%", 0, 1, 0.5, -1.0},
    {115, "Drive Filter", "Hz", 0, 1, 70.0 / 990.0, -1.0},
    {121, "Oversample", nullptr, 4, 9, 0.0, 0.25},
    {108, "Gain Reduction", "dB", 0, 2, 0.0, -1.0},
    {116, "Drive Meter", "", 0, 2, 0.0, -1.0},
    {117, "Input Level Meter L", "", 0, 2, 0.0, -1.0},
    {119, "Input Level Meter R", "", 0, 2, 0.0, -1.0},
    {118, "Output Level Meter L", "", 0, 2, 0.0, -1.0},
    {120, "Output Level Meter R", "", 0, 2, 0.0, -1.0},
};

TEST (ParameterTableTest, RowsInRegistrationOrderGiveTheHostsParameterInfo)
{
	ASSERT_EQ (kExpectedRows.size (), kParameterTable.size ());
	for (size_t index = 0; index < kExpectedRows.size (); ++index)
	{
		const ExpectedRow& row = kExpectedRows[index];
		const ParameterSpec& spec = kParameterTable[index];
		SCOPED_TRACE (std::string ("index ") + std::to_string (index) + " " + row.title);

		EXPECT_EQ (spec.id, row.id);
		EXPECT_STREQ (spec.title, row.title);
		if (row.units)
		{
			EXPECT_STREQ (spec.units, row.units);
		}
		else
		{
			EXPECT_EQ (spec.units, nullptr);
		}
		EXPECT_EQ (stepCount (spec), row.stepCount);
		EXPECT_EQ (findParameter (row.id), &spec);
		if (row.initialNormalized >= 0.0)
		{
			EXPECT_DOUBLE_EQ (spec.initialNormalized, row.initialNormalized);
		}
		else
		{
			EXPECT_LT (spec.initialNormalized, 0.0);
		}

		IPtr<Parameter> parameter = owned (createParameter (spec));
		ASSERT_TRUE (parameter);
		const ParameterInfo& info = parameter->getInfo ();
		EXPECT_EQ (info.id, row.id);
		EXPECT_EQ (toAscii (info.title), row.title);
		EXPECT_EQ (toAscii (info.shortTitle), "");
		EXPECT_EQ (toAscii (info.units), row.units ? row.units : "");
		EXPECT_EQ (info.stepCount, row.stepCount);
		EXPECT_EQ (info.flags, row.flags);
		EXPECT_EQ (info.unitId, kRootUnitId);
		// The SDK derives the default from the plain default as (plain - min) / (max - min);
		// the expected values are the same fractions, so only the last bit may differ.
		EXPECT_DOUBLE_EQ (info.defaultNormalizedValue, row.defaultNormalized);
		// A new parameter object holds its default; the two lists' initial values are
		// the controller's to set.
		EXPECT_DOUBLE_EQ (parameter->getNormalized (), row.defaultNormalized);
	}
}

TEST (ParameterTableTest, UnknownIdentifiersAreNotFound)
{
	EXPECT_EQ (findParameter (99), nullptr);
	EXPECT_EQ (findParameter (122), nullptr);
	EXPECT_EQ (findParameter (0), nullptr);
}

struct DisplayCase
{
	ParameterId id;
	ParamValue normalized;
	const char* text;
};

TEST (ParameterDisplayTest, ShowsTheHostTheseStrings)
{
	const DisplayCase cases[] = {
	    // Lists: entry min(step count, int (normalised x entry count)).
	    {kParamRatio, 0.2, "2:1"},
	    {kParamRatio, 0.9, "20:1"},
	    {kParamRatio, 1.0, "Inf:1"},
	    {kParamRatio, 0.0, "1:1"},
	    {kParamRatio, 0.06, "1:1"},   // 0.66 -> entry 0, where the processor rounds to 1
	    {kParamRatio, 0.95, "Inf:1"}, // 10.45 -> entry 10
	    {kParamOversample, 0.25, "4X"},
	    {kParamOversample, 0.0, "OFF"},
	    {kParamOversample, 1.0, "32X"},
	    {kParamOversample, 0.5, "8X"},
	    {kParamOversample, 0.75, "16X"},
	    {kParamAttRel, 0.0, "LA-2A"},
	    {kParamAttRel, 1.0, "1176"},
	    // Ranges and meters: the plain value with four decimals, no units.
	    {kParamInputGain, 0.5, "0.0000"},
	    {kParamInputGain, 0.0, "-24.0000"},
	    {kParamThreshold, 0.0, "-60.0000"},
	    {kParamThreshold, 2.0 / 3.0, "-20.0000"},
	    {kParamOutputGain, 1.0, "24.0000"},
	    {kParamSaturation, 0.25, "25.0000"},
	    {kParamDriveFilter, 7.0 / 99.0, "80.0000"},
	    {kParamDriveFilter, 1.0, "1000.0000"},
	    {kParamGainReduction, 0.5, "10.0000"},
	    {kParamInputLevelL, 0.25, "0.2500"},
	    // Switches: on only above one half.
	    {kParamAutoMakeup, 0.5, "Off"},
	    {kParamAutoMakeup, 0.51, "On"},
	    {kParamBypass, 0.0, "Off"},
	    {kParamBypass, 1.0, "On"},
	    {kParamFuzzOn, 0.5, "Off"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.id) + " at " + std::to_string (c.normalized));
		IPtr<Parameter> parameter = makeParameter (c.id);
		ASSERT_TRUE (parameter);
		EXPECT_EQ (display (*parameter, c.normalized), c.text);
	}
}

TEST (ParameterDisplayTest, EveryListEntryShowsAtItsExactPosition)
{
	struct List
	{
		ParameterId id;
		const char* const* entries;
		int32 count;
	};
	const List lists[] = {{kParamRatio, kRatioEntries, 11},
	                      {kParamAttRel, kAttRelEntries, 2},
	                      {kParamOversample, kOversampleEntries, 5}};
	const std::vector<std::string> ratio = {"1:1", "1.5:1", "2:1",  "3:1",  "4:1",  "6:1",
	                                        "8:1", "10:1",  "15:1", "20:1", "Inf:1"};
	const std::vector<std::string> oversample = {"OFF", "4X", "8X", "16X", "32X"};
	EXPECT_EQ (std::vector<std::string> (kRatioEntries, kRatioEntries + 11), ratio);
	EXPECT_EQ (std::vector<std::string> (kOversampleEntries, kOversampleEntries + 5), oversample);
	EXPECT_STREQ (kAttRelEntries[0], "LA-2A");
	EXPECT_STREQ (kAttRelEntries[1], "1176");

	for (const auto& list : lists)
	{
		IPtr<Parameter> parameter = makeParameter (list.id);
		ASSERT_TRUE (parameter);
		for (int32 index = 0; index < list.count; ++index)
		{
			SCOPED_TRACE (std::to_string (list.id) + " entry " + std::to_string (index));
			EXPECT_EQ (display (*parameter, double (index) / (list.count - 1)),
			           list.entries[index]);
		}
	}
}

struct InputCase
{
	ParameterId id;
	const char* text;
	bool accepted;
	ParamValue normalized; // when accepted
};

TEST (ParameterInputTest, ReadsTypedTextPerKind)
{
	const InputCase cases[] = {
	    // Range and meter: a plain number, limited to the range, then normalised.
	    {kParamThreshold, "-30", true, 0.5},
	    {kParamThreshold, "-100", true, 0.0},
	    {kParamThreshold, "12", true, 1.0},
	    {kParamInputGain, "6.5", true, 30.5 / 48.0},
	    {kParamDriveFilter, "80", true, 70.0 / 990.0},
	    {kParamGainReduction, "10", true, 0.5},
	    {kParamThreshold, "loud", false, 0.0},
	    // List: only the exact text of an entry.
	    {kParamRatio, "4:1", true, 0.4},
	    {kParamRatio, "Inf:1", true, 1.0},
	    {kParamRatio, "inf:1", false, 0.0},
	    {kParamRatio, "4", false, 0.0},
	    {kParamRatio, "4:1 ", false, 0.0},
	    {kParamOversample, "16X", true, 0.75},
	    {kParamOversample, "16x", false, 0.0},
	    {kParamAttRel, "1176", true, 1.0},
	    // Switch: a number taken as the normalised value; the word is not read.
	    {kParamAutoMakeup, "1", true, 1.0},
	    {kParamAutoMakeup, "0", true, 0.0},
	    {kParamBypass, "1", true, 1.0},
	    {kParamBypass, "On", false, 0.0},
	    {kParamFuzzOn, "Off", false, 0.0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.id) + " \"" + c.text + "\"");
		IPtr<Parameter> parameter = makeParameter (c.id);
		ASSERT_TRUE (parameter);
		ParamValue normalized = -1.0;
		EXPECT_EQ (parameter->fromString (Utf16Text (c.text).buffer, normalized), c.accepted);
		// The SDK computes (plain - min) / (max - min); the expected fractions are the
		// same, so they agree to the last bit or two.
		if (c.accepted)
		{
			EXPECT_DOUBLE_EQ (normalized, c.normalized);
		}
	}
}

struct ConversionCase
{
	ParameterId id;
	double plain; // dB, percent, Hz, list index, or 0/1 for a switch
	double normalized;
};

// The conversions the controller and editor apply to plain values, each written as the
// product's formula for its parameter.
TEST (ParameterConversionTest, PlainToNormalizedFollowsEachParametersFormula)
{
	const ConversionCase cases[] = {
	    {kParamInputGain, -24.0, (-24.0 + 24.0) / 48.0},
	    {kParamInputGain, 0.0, (0.0 + 24.0) / 48.0},
	    {kParamInputGain, 7.5, (7.5 + 24.0) / 48.0},
	    {kParamOutputGain, 24.0, (24.0 + 24.0) / 48.0},
	    {kParamOutputGain, -3.0, (-3.0 + 24.0) / 48.0},
	    {kParamThreshold, -60.0, (-60.0 + 60.0) / 60.0},
	    {kParamThreshold, -20.0, (-20.0 + 60.0) / 60.0},
	    {kParamThreshold, 0.0, (0.0 + 60.0) / 60.0},
	    {kParamRatio, 0.0, 0.0 * 0.1},
	    {kParamRatio, 3.0, 3.0 * 0.1},
	    {kParamRatio, 7.0, 7.0 * 0.1},
	    {kParamRatio, 10.0, 10.0 * 0.1},
	    {kParamAttRel, 0.0, 0.0},
	    {kParamAttRel, 1.0, 1.0},
	    {kParamAutoMakeup, 1.0, 1.0},
	    {kParamBypass, 0.0, 0.0},
	    {kParamBypass, 1.0, 1.0},
	    {kParamOverdriveOn, 1.0, 1.0},
	    {kParamDistortionOn, 0.0, 0.0},
	    {kParamFuzzOn, 1.0, 1.0},
	    {kParamSaturation, 25.0, 25.0 * 0.01},
	    {kParamSaturation, 100.0, 100.0 * 0.01},
	    {kParamOverdrive, 7.0, 7.0 * 0.01},
	    {kParamDistortion, 33.0, 33.0 * 0.01},
	    {kParamFuzz, 50.0, 50.0 * 0.01},
	    {kParamDriveFilter, 10.0, (10.0 - 10.0) / 990.0},
	    {kParamDriveFilter, 80.0, (80.0 - 10.0) / 990.0},
	    {kParamDriveFilter, 1000.0, (1000.0 - 10.0) / 990.0},
	    {kParamOversample, 1.0, 1.0 * 0.25},
	    {kParamOversample, 3.0, 3.0 * 0.25},
	    {kParamOversample, 4.0, 4.0 * 0.25},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.id) + " plain " + std::to_string (c.plain));
		const ParameterSpec* spec = findParameter (c.id);
		ASSERT_NE (spec, nullptr);
		// The helpers divide by the range where the formulas multiply by its inverse
		// (index / 10 against index x 0.1): each side rounds once, so they agree to within
		// a few units in the last place, which EXPECT_DOUBLE_EQ allows.
		EXPECT_DOUBLE_EQ (plainToNormalized (*spec, c.plain), c.normalized);
		// Back to plain: two roundings come to about 1e-16 of the range; 1e-12 leaves room.
		EXPECT_NEAR (normalizedToPlain (*spec, c.normalized), c.plain,
		             1e-12 * (spec->maxPlain - spec->minPlain));
	}
}

} // namespace
