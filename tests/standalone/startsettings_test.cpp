// The command line and the settings it asks for: everything wrong is found before the
// application starts, in one line; what is right reaches the core in order.
#include "commandline.h"
#include "startsettings.h"

#include "../lv2/turtle/presettable.h"
#include "../parameters/parametertext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace BrakCompressorProVST {
namespace Standalone {
namespace {

// Follows a command line through its three steps: parseCommandLine splits the words into a
// CommandLine, readStartSettings checks the preset and the sets, and applyStartSettings puts the
// result into a ProcessorCore. The first two return an empty optional and fill error when they
// refuse, so the core is touched only by settings that passed both. Most tests fill a CommandLine
// by hand to try the later steps without the parser.
std::optional<CommandLine> parse (std::vector<std::string> arguments, std::string& error)
{
	return parseCommandLine (arguments, error);
}

// Only the first = ends the option's name: --set=Threshold=-30 yields the set Threshold=-30. Sets
// stay unread text at this stage, in the order given.
TEST (CommandLine, OptionsInBothSpellings)
{
	std::string error;
	const auto line = parse ({"--no-gui", "--connect", "--preset=Clean", "--set", "Ratio=4:1",
	                          "--set=Threshold=-30"},
	                         error);
	ASSERT_TRUE (line) << error;
	EXPECT_TRUE (line->noGui);
	EXPECT_TRUE (line->connect);
	EXPECT_EQ (line->preset, "Clean");
	EXPECT_EQ (line->sets, (std::vector<std::string> {"Ratio=4:1", "Threshold=-30"}));
}

// A value that is missing and one that is empty are different mistakes: --preset as the last word
// needs a value, while --preset= has one that names nothing.
TEST (CommandLine, MistakesAreOneLineErrors)
{
	const struct
	{
		std::vector<std::string> arguments;
		const char* says;
	} cases[] = {
	    {{"--gui-off"}, "unknown option"},
	    {{"Threshold=-30"}, "unknown option"},
	    {{"--set"}, "needs a value"},
	    {{"--preset"}, "needs a value"},
	    {{"--preset="}, "needs a preset"},
	    {{"--preset", "Clean", "--preset", "Fuzz Lead"}, "twice"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.arguments.front ());
		std::string error;
		EXPECT_FALSE (parse (c.arguments, error));
		EXPECT_NE (error.find (c.says), std::string::npos) << error;
		EXPECT_EQ (error.find ('\n'), std::string::npos);
	}
}

TEST (StartSettings, BadSetAndPresetValuesAreRefusedBeforeStarting)
{
	// The cases fail at different points: an unknown title, a number out of range, a choice not in
	// the list, a set without =, a preset name not found, a file that does not open and one that
	// opens but is no preset.
	const struct
	{
		std::string preset;
		std::vector<std::string> sets;
		const char* says;
	} cases[] = {
	    {"", {"Nothing=1"}, "no setting titled"},
	    {"", {"Threshold=-90"}, "Threshold"},
	    {"", {"Ratio=5:1"}, "Ratio"},
	    {"", {"Threshold"}, "--set \"Threshold\""},
	    {"", {"Gain Reduction=3"}, "Gain Reduction"}, // a meter is nobody's setting
	    {"No Such Preset", {}, "no factory preset is named 'No Such Preset'"},
	    {"/nonexistent/x.vstpreset", {}, "cannot open"},
	    {BRAK_SOURCE_DIR "/resource/presets/presets.txt", {}, "no VST 3 preset file"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.says);
		CommandLine line;
		line.preset = c.preset;
		line.sets = c.sets;
		std::string error;
		EXPECT_FALSE (readStartSettings (line, error));
		EXPECT_NE (error.find (c.says), std::string::npos) << error;
		EXPECT_EQ (error.find ('\n'), std::string::npos);
	}
}

TEST (StartSettings, FactoryPresetByNameSetsEverySettingAsTheTableSays)
{
	std::ifstream table (BRAK_SOURCE_DIR "/resource/presets/presets.txt");
	std::string error;
	const auto presets = Lv2::readPresetTable (table, error);
	// With no presets the loop below would check nothing and the test would pass.
	ASSERT_FALSE (presets.empty ()) << error;
	EXPECT_EQ (factoryPresetNames ().size (), presets.size ()) << "the built-in table is the file";
	for (const auto& preset : presets)
	{
		SCOPED_TRACE (preset.name);
		CommandLine line;
		line.preset = preset.name;
		// A new core for each preset, so that a setting the preset failed to set cannot be hidden
		// by the one before.
		ProcessorCore core;
		const auto settings = readStartSettings (line, error);
		ASSERT_TRUE (settings) << error;
		applyStartSettings (*settings, core);
		// The expected record comes from a second core given the table's values one by one, so
		// both sides go through the core's own conversion and can be compared exactly.
		const StateRecord expected = [&] {
			ProcessorCore reference;
			for (int32_t i = 0; i < kSettingCount; ++i)
				reference.setPlainValue (kParameterTable[size_t (i)].id, preset.plain[size_t (i)]);
			return reference.stateRecord ();
		}();
		const StateRecord got = core.stateRecord ();
		// Compares bytes, which covers every field without naming it and is stricter than ==: 0
		// and -0 would differ.
		EXPECT_EQ (std::memcmp (&got, &expected, sizeof got), 0);
	}
}

// Threshold is set twice, to -12 and then -40, and the later one must win. Both sets also have to
// land after the preset's own values, or the preset would overwrite them.
TEST (StartSettings, NamesIgnoreCaseAndSetsComeAfterThePresetInOrder)
{
	CommandLine line;
	line.preset = "fuzz lead";
	line.sets = {"Threshold=-12", "Fuzz On=Off", "Threshold=-40"};
	std::string error;
	const auto settings = readStartSettings (line, error);
	ASSERT_TRUE (settings) << error;
	ProcessorCore core;
	applyStartSettings (*settings, core);
	EXPECT_EQ (core.stateRecord ().thresholdDb, -40.f);
	EXPECT_EQ (core.stateRecord ().fuzzOn, 0);
}

// An empty command line is no error: the optional holds settings that change nothing. Applying
// them must not put defaults over what restoreState brought back.
TEST (StartSettings, NothingAskedLeavesTheRestoredSettingsAlone)
{
	ProcessorCore core;
	StateRecord restored;
	restored.thresholdDb = -44.f;
	restored.overdriveOn = 1;
	core.restoreState (restored, StateGroups {true, true, true, true});
	std::string error;
	const auto settings = readStartSettings (CommandLine {}, error);
	ASSERT_TRUE (settings);
	applyStartSettings (*settings, core);
	EXPECT_EQ (core.stateRecord ().thresholdDb, -44.f);
	EXPECT_EQ (core.stateRecord ().overdriveOn, 1);
}

} // namespace
} // namespace Standalone
} // namespace BrakCompressorProVST
