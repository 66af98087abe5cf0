// brakhost as a user runs it: the built program, its exit status, its stderr and the
// files it leaves behind.
#include "brakhostrun.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace BrakCompressorProVST {
namespace {

using namespace BrakhostRun;

// A fresh, empty folder for one test, removed with everything in it afterwards.
struct ScratchFolder
{
	// The process id keeps tests running in parallel out of each other's folders; within one
	// process the name must tell them apart.
	explicit ScratchFolder (const std::string& name)
	    : path (testing::TempDir () + "brakhost-" + name + "-" + std::to_string (::getpid ()))
	{
		// A killed run never reaches the destructor, so a folder left under a reused process id is
		// cleared first; leftovers would upset the file counts.
		std::system (("rm -rf " + quote (path)).c_str ());
		::mkdir (path.c_str (), 0755);
	}
	~ScratchFolder () { std::system (("rm -rf " + quote (path)).c_str ()); }

	const std::string path;
};

// Gives bare names in directory order, unsorted. A folder that cannot be opened yields an empty
// list.
std::vector<std::string> filesIn (const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* dir = ::opendir (folder.c_str ()))
	{
		while (dirent* entry = ::readdir (dir))
		{
			const std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back (name);
		}
		::closedir (dir);
	}
	return names;
}

// Half a second of a 440 Hz tone, mono, 16-bit, 44.1 kHz.
std::string writeTone (const std::string& path)
{
	SF_INFO info {};
	info.samplerate = 44100;
	info.channels = 1;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
	SNDFILE* file = sf_open (path.c_str (), SFM_WRITE, &info);
	std::vector<float> samples (22050);
	for (size_t i = 0; i < samples.size (); ++i)
		samples[i] = float (0.5 * std::sin (2.0 * M_PI * 440.0 * double (i) / 44100.0));
	// Takes a count of frames, which equals the number of samples only because the file is mono.
	sf_writef_float (file, samples.data (), sf_count_t (samples.size ()));
	sf_close (file);
	return path;
}

TEST (Brakhost, RendersAMonoFileToFloatWav)
{
	const ScratchFolder scratch ("render");
	const std::string& folder = scratch.path;
	const std::string in = writeTone (folder + "/in.wav");
	const std::string out = folder + "/out.wav";
	// Sets parameters both ways, by title with a displayed value and by ID with a normalised one.
	// The block size does not divide the input: 22050 frames are 220 blocks of 100 and 50 left
	// over, so the frame count checked below also covers the short last block.
	const RunResult run =
	    runBrakhost ({"render", BRAK_BUNDLE_DIR, in, out, "--set", "Threshold=-30", "--set",
	                  "Ratio=4:1", "--param", "106=0.5", "--block", "100"});
	ASSERT_EQ (run.exitCode, 0) << run.errors;
	// Success has to be silent: a mere warning on stderr fails the test.
	EXPECT_EQ (run.errors, "");

	SF_INFO info {};
	SNDFILE* file = sf_open (out.c_str (), SFM_READ, &info);
	ASSERT_NE (file, nullptr);
	// sf_open has already filled info from the header, so no samples need reading.
	sf_close (file);
	EXPECT_EQ (info.frames, 22050);
	EXPECT_EQ (info.channels, 1);
	EXPECT_EQ (info.samplerate, 44100);
	EXPECT_EQ (info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
	EXPECT_EQ (filesIn (folder).size (), 2u) << "no temporary file may stay behind";
}

TEST (Brakhost, InfoDescribesTheFactory)
{
	const RunResult run = runBrakhost ({"info", BRAK_BUNDLE_DIR});
	// Only the exit status counts here, since runBrakhost sends stdout to /dev/null.
	EXPECT_EQ (run.exitCode, 0) << run.errors;
}

TEST (Brakhost, BenchReportsTheRealTimeFactor)
{
	// Only the report and its sanity are checked here; speed itself is not a test matter.
	const std::string command = quote (BRAKHOST_PATH) + " bench " + quote (BRAK_BUNDLE_DIR) +
	                            " --seconds 0.05 --runs 1 --set Ratio=4:1 2>&1";
	// The report is needed here, so the command runs through a pipe instead of runBrakhost. With
	// stderr folded in, a failure's message lands in line and shows up in the assertions below.
	FILE* pipe = ::popen (command.c_str (), "r");
	ASSERT_NE (pipe, nullptr);
	char line[512] = {};
	const bool gotLine = std::fgets (line, sizeof (line), pipe) != nullptr;
	// Closed before the first assertion on the output, which could leave the test early with the
	// child not waited for.
	const int status = ::pclose (pipe);
	ASSERT_TRUE (gotLine);
	EXPECT_EQ (WIFEXITED (status) ? WEXITSTATUS (status) : -1, 0) << line;
	double factor = 0.0;
	ASSERT_EQ (std::sscanf (line, "real-time factor: %lfx", &factor), 1) << line;
	EXPECT_GT (factor, 0.0);

	const RunResult bad = runBrakhost ({"bench", BRAK_BUNDLE_DIR, "--seconds", "0"});
	EXPECT_EQ (bad.exitCode, 1);
	EXPECT_NE (bad.errors.find ("--seconds"), std::string::npos) << bad.errors;
}

// Stands for a plain text file made in the test's folder.
const std::string kTextFile = "<text file>";

struct ErrorCase
{
	// Also serves as the test's name in gtest and as part of the scratch folder's name, so it must
	// be unique and made of letters and digits.
	const char* name;
	std::vector<std::string> options; // after BUNDLE IN OUT
	std::string bundle;               // empty: the built bundle
	std::string input;                // empty: a good input file
	std::string expected;             // part of the message
};

class BrakhostErrors : public testing::TestWithParam<ErrorCase>
{
};

// Each failure: exit status 1, exactly one line on stderr, and the output file that was
// there before is left as it was, with no temporary file beside it.
TEST_P (BrakhostErrors, OneLineAndNothingWritten)
{
	const ErrorCase& c = GetParam ();
	const ScratchFolder scratch (c.name);
	const std::string& folder = scratch.path;
	const std::string text = folder + "/not-audio.txt";
	std::ofstream (text) << "this is not audio\n";
	// The case table is built before any scratch folder exists, so it holds a placeholder that is
	// swapped for the real path here. Other paths pass through unchanged.
	auto resolve = [&] (const std::string& path) { return path == kTextFile ? text : path; };
	const std::string in = c.input.empty () ? writeTone (folder + "/in.wav") : resolve (c.input);
	const std::string out = folder + "/out.wav";
	std::ofstream (out) << "previous";
	// Counted once all the setup files are there: three with a generated input, two when the case
	// names its own.
	const auto before = filesIn (folder).size ();

	std::vector<std::string> args = {
	    "render", c.bundle.empty () ? std::string (BRAK_BUNDLE_DIR) : resolve (c.bundle), in, out};
	args.insert (args.end (), c.options.begin (), c.options.end ());
	const RunResult run = runBrakhost (args);

	EXPECT_EQ (run.exitCode, 1);
	// Must stop the test here: for an empty string find returns npos and size () - 1 wraps round
	// to that same value, so the one-line check below would pass.
	ASSERT_FALSE (run.errors.empty ());
	// The first newline has to be the last character. "a\nb\n" fails with 1 against 3, and text
	// without a newline fails with npos.
	EXPECT_EQ (run.errors.find ('\n'), run.errors.size () - 1) << run.errors;
	// Searching backwards from position 0 can only match at the very start, which makes this a
	// prefix test.
	EXPECT_EQ (run.errors.rfind ("brakhost: ", 0), 0u) << run.errors;
	EXPECT_NE (run.errors.find (c.expected), std::string::npos) << run.errors;

	std::ifstream previous (out);
	std::string content;
	// Reads up to the first whitespace, enough for the single word written above; a truncated or
	// missing file leaves content empty.
	previous >> content;
	EXPECT_EQ (content, "previous");
	EXPECT_EQ (filesIn (folder).size (), before);
}

// Each row breaks one thing and leaves the other fields empty for the good defaults, so the
// expected message can only come from that fault. A new row should keep to this.
INSTANTIATE_TEST_SUITE_P (
    Render, BrakhostErrors,
    testing::Values (
        ErrorCase {"UnknownTitle", {"--set", "Treshold=-30"}, "", "", "no parameter titled"},
        ErrorCase {"UnknownListEntry", {"--set", "Ratio=7:1"}, "", "",
                   "value \"7:1\" is not valid for \"Ratio\" (it takes 1:1, 1.5:1, 2:1, 3:1, 4:1, "
                   "6:1, 8:1, 10:1, 15:1, 20:1, Inf:1)"},
        ErrorCase {"ValueNotANumber", {"--set", "Threshold=loud"}, "", "", "not valid"},
        ErrorCase {"PlainValueOutOfRange", {"--set", "Threshold=-100"}, "", "", "out of range"},
        ErrorCase {"NormalisedAboveOne", {"--param", "101=1.5"}, "", "", "outside [0, 1]"},
        ErrorCase {"NormalisedNegative", {"--param", "101=-0.1"}, "", "", "outside [0, 1]"},
        ErrorCase {"UnknownParameterId", {"--param", "999=0.5"}, "", "", "no parameter with ID"},
        ErrorCase {"MissingInput", {}, "", "/nonexistent/in.wav", "cannot read audio file"},
        ErrorCase {"InputNotAudio", {}, "", kTextFile, "cannot read audio file"},
        ErrorCase {"MissingBundle", {}, "/nonexistent/Nothing.vst3", "", "no such file"},
        ErrorCase {"BundleNotVst3", {}, kTextFile, "", "not a loadable module"}),
    [] (const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

} // namespace
} // namespace BrakCompressorProVST
