// The settings file between runs: the record's bytes as the VST 3 build writes them, and
// what a bad file does (never a crash, never silently overwritten).
#include "settingsfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace BrakCompressorProVST {
namespace Standalone {
namespace {

namespace fs = std::filesystem;

// Checks saveSettings, loadSettings and settingsFilePath against real files in a scratch folder
// that every fixture test makes anew and removes afterwards. A record goes out through
// saveSettings and comes back through loadSettings, or a test writes raw bytes in between to see
// how loading reacts. A load answers in two parts, a record and a warning: a good file gives the
// record alone, a missing file neither, a bad one the warning alone. The path test uses no
// fixture, since it changes only the environment.
class SettingsFile : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// The process number keeps test programs running at the same time apart, the test's name
		// keeps the tests of one program apart.
		folder = fs::temp_directory_path () /
		         ("brak-settings-" + std::to_string (::getpid ()) + "-" +
		          ::testing::UnitTest::GetInstance ()->current_test_info ()->name ());
		fs::remove_all (folder);
		fs::create_directories (folder);
		// Only the outer folder exists at this point; brakmoor2.3 is left out so that a save has
		// to make it.
		path = (folder / "brakmoor2.3" / "settings").string ();
	}
	void TearDown () override { fs::remove_all (folder); }

	void writeFile (const std::string& bytes)
	{
		fs::create_directories (fs::path (path).parent_path ());
		// The stream is a temporary, so the file is flushed and closed at the end of this
		// statement, before a test loads it.
		std::ofstream (path, std::ios::binary) << bytes;
	}
	static std::string readFile (const std::string& file)
	{
		// A file that cannot be opened reads as an empty string, the same as an empty file.
		std::ifstream in (file, std::ios::binary);
		return std::string (std::istreambuf_iterator<char> (in), {});
	}

	fs::path folder;
	std::string path;
};

// Every value here must lie within its setting's range, or the load tests would see a bad file.
// The fractions, -31.5 and -9.25, are exact in binary, so floats can be compared with ==.
StateRecord nonDefaultRecord ()
{
	StateRecord r;
	r.inputGainDb = 6.f;
	r.thresholdDb = -31.5f;
	r.ratioIndex = 7;
	r.attRelIndex = 1;
	r.autoMakeup = 1;
	r.outputGainDb = -9.25f;
	r.saturationPercent = 80.f;
	r.bypass = 1;
	r.overdriveOn = 1;
	r.overdrivePercent = 12.f;
	r.distortionOn = 1;
	r.distortionPercent = 33.f;
	r.fuzzOn = 1;
	r.fuzzPercent = 99.f;
	r.driveFilterHz = 240.f;
	r.oversampleIndex = 4;
	return r;
}

TEST_F (SettingsFile, SavedRecordLoadsBackFieldForFieldWithoutWarning)
{
	std::string error;
	ASSERT_TRUE (saveSettings (path, nonDefaultRecord (), error)) << error;
	EXPECT_EQ (readFile (path).size (), size_t (kStateRecordBytes));
	EXPECT_FALSE (fs::exists (path + ".new")) << "the temporary file is renamed over the file";
	const LoadedSettings loaded = loadSettings (path);
	// Stops the test here when no record came back, because the last check dereferences it.
	ASSERT_TRUE (loaded.record);
	EXPECT_EQ (loaded.warning, "");
	EXPECT_EQ (recordBytes (*loaded.record), recordBytes (nonDefaultRecord ()));
}

// Looks at single fields at their offsets, which a save and load round trip cannot do: two equally
// wrong directions would cancel out. The fields are copied straight into host variables, so the
// check expects a little-endian machine.
TEST_F (SettingsFile, BytesAreTheVst3StateRecordLittleEndianInFieldOrder)
{
	const std::string bytes = recordBytes (nonDefaultRecord ());
	ASSERT_EQ (bytes.size (), size_t (kStateRecordBytes));
	float threshold = 0.f;
	int32_t oversample = 0;
	std::memcpy (&threshold, bytes.data () + StateOffset::thresholdDb, 4);
	std::memcpy (&oversample, bytes.data () + StateOffset::oversampleIndex, 4);
	EXPECT_EQ (threshold, -31.5f);
	EXPECT_EQ (oversample, 4);
}

TEST_F (SettingsFile, NoFileIsAFirstRunWithNeitherRecordNorWarning)
{
	const LoadedSettings loaded = loadSettings (path);
	EXPECT_FALSE (loaded.record);
	EXPECT_EQ (loaded.warning, "");
}

// Each bad file: the defaults, one line of warning, the very bytes kept as .bad and the
// file's own name free for the next save.
TEST_F (SettingsFile, BadFileGivesDefaultsOneLineWarningAndIsKeptAsBad)
{
	const std::string good = recordBytes (nonDefaultRecord ());
	// Overwrites one four-byte field in a copy of the good record. The length stays right and the
	// other fields stay valid, so only that field can be the reason for the refusal.
	const auto withField = [&] (int32_t offset, const void* value) {
		std::string bytes = good;
		std::memcpy (bytes.data () + offset, value, 4);
		return bytes;
	};
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float tooLoud = 400.f;
	const int32_t ratioOutside = 11;
	const int32_t strangeSwitch = 7;
	const struct
	{
		const char* what;
		std::string bytes;
		const char* says;
	} cases[] = {
	    {"empty", "", "cut short"},
	    {"cut short", good.substr (0, 40), "cut short"},
	    {"one byte long", good + "x", "longer"},
	    {"foreign text of the record's length", std::string (64, 'a'), "no Brakmoor"},
	    {"NaN threshold", withField (StateOffset::thresholdDb, &nan), "no Brakmoor"},
	    {"output gain outside its range", withField (StateOffset::outputGainDb, &tooLoud), "no Brakmoor"},
	    {"ratio index outside its list", withField (StateOffset::ratioIndex, &ratioOutside), "no Brakmoor"},
	    {"switch neither 0 nor 1", withField (StateOffset::fuzzOn, &strangeSwitch), "no Brakmoor"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.what);
		// SetUp runs once for the whole test, not for each case. Without this a .bad file left by
		// the previous case could pass for this one's.
		fs::remove (path + ".bad");
		writeFile (c.bytes);
		const LoadedSettings loaded = loadSettings (path);
		EXPECT_FALSE (loaded.record);
		EXPECT_NE (loaded.warning.find (c.says), std::string::npos) << loaded.warning;
		EXPECT_NE (loaded.warning.find (".bad"), std::string::npos) << loaded.warning;
		EXPECT_EQ (loaded.warning.find ('\n'), std::string::npos);
		EXPECT_FALSE (fs::exists (path));
		EXPECT_EQ (readFile (path + ".bad"), c.bytes);
	}
}

// A directory under the settings file's name is moved aside like a bad file, and stays a
// directory.
TEST_F (SettingsFile, FolderInPlaceOfTheFileIsRefusedNotFollowed)
{
	fs::create_directories (path);
	const LoadedSettings loaded = loadSettings (path);
	EXPECT_FALSE (loaded.record);
	EXPECT_NE (loaded.warning.find ("not a file"), std::string::npos);
	EXPECT_TRUE (fs::is_directory (path + ".bad"));
}

// The first save finds no parent folder, the second finds a file of the same length. Only the
// contents can show that the second record took the first one's place.
TEST_F (SettingsFile, SaveMakesTheFoldersAndReplacesAnOlderFile)
{
	std::string error;
	ASSERT_TRUE (saveSettings (path, StateRecord {}, error)) << error;
	ASSERT_TRUE (saveSettings (path, nonDefaultRecord (), error)) << error;
	EXPECT_EQ (readFile (path), recordBytes (nonDefaultRecord ()));
}

// Puts a plain file where the save needs a folder. That fails for every user, root included, which
// a folder without write permission would not.
TEST_F (SettingsFile, SaveIntoAFolderThatCannotBeMadeSaysWhy)
{
	writeFile ("x");
	std::string error;
	EXPECT_FALSE (saveSettings (path + "/settings", StateRecord {}, error));
	EXPECT_NE (error, "");
}

TEST (SettingsFilePath, FollowsXdgConfigHomeElseHomeDotConfig)
{
	const char* oldConfig = std::getenv ("XDG_CONFIG_HOME");
	const char* oldHome = std::getenv ("HOME");
	// Copies, because setenv and unsetenv may invalidate what getenv returned. Afterwards the old
	// pointers serve only to tell set from unset.
	const std::string keptConfig = oldConfig ? oldConfig : "";
	const std::string keptHome = oldHome ? oldHome : "";
	const struct
	{
		// Unset, empty and relative values all fall back to HOME; with HOME empty as well the
		// expected path is empty.
		const char* config; // nullptr: unset
		const char* home;
		const char* expected;
	} cases[] = {
	    {"/x/cfg", "/home/u", "/x/cfg/brakmoor2.3/settings"},
	    {nullptr, "/home/u", "/home/u/.config/brakmoor2.3/settings"},
	    {"", "/home/u", "/home/u/.config/brakmoor2.3/settings"},
	    {"relative/cfg", "/home/u", "/home/u/.config/brakmoor2.3/settings"},
	    {nullptr, "", ""},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.config ? c.config : "(unset)");
		if (c.config)
			::setenv ("XDG_CONFIG_HOME", c.config, 1);
		else
			::unsetenv ("XDG_CONFIG_HOME");
		::setenv ("HOME", c.home, 1);
		// An EXPECT, not an ASSERT, so that a failed case still reaches the restoring of the
		// environment below.
		EXPECT_EQ (settingsFilePath (), c.expected);
	}
	if (oldConfig)
		::setenv ("XDG_CONFIG_HOME", keptConfig.c_str (), 1);
	else
		::unsetenv ("XDG_CONFIG_HOME");
	if (oldHome)
		::setenv ("HOME", keptHome.c_str (), 1);
}

} // namespace
} // namespace Standalone
} // namespace BrakCompressorProVST
