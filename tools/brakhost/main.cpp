// brakhost: a small command-line VST 3 host. `info` describes a module, `render` runs a
// WAV file through a plug-in offline, `bench` measures its speed, `snapshot` and `editor`
// show its editor, `validate` checks it as a strict host would, `preset` writes and shows
// .vstpreset files.
#include "bench.h"
#include "describe.h"
#include "editorwindow.h"
#include "preset.h"
#include "snapshot.h"
#include "validate.h"

#include "hostlib/audiofile.h"
#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"
#include "hostlib/presetfile.h"
#include "hostlib/render.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <unistd.h>

using namespace BrakCompressorProVST::Host;

namespace {

// Renders shorter than this finish before a progress bar would be worth reading.
constexpr double kProgressMinimumSeconds = 5.0;
// Width of the bar in characters; operator() scales the fraction by it and pads to it.
constexpr int kProgressWidth = 40;

struct RenderOptions
{
	std::string bundle;
	std::string input;
	std::string output;
	std::vector<std::string> params;
	std::vector<std::string> sets;
	std::string preset; // applied first, before --param and --set
	int blockSize {512};
};

class ProgressBar
{
public:
	// Redraws in place, but only when the whole percentage changes, so frequent calls cost little
	// output. lastPercent starts at -1, so 0% is drawn too. The fraction must not be negative:
	// 0.256 gives 10 filled cells of 40 and 25%, both truncated.
	void operator() (double fraction)
	{
		const int filled = static_cast<int> (fraction * kProgressWidth);
		const int percent = static_cast<int> (fraction * 100.0);
		if (percent == lastPercent)
			return;
		lastPercent = percent;
		std::string bar (static_cast<size_t> (filled), '#');
		bar.resize (kProgressWidth, ' ');
		std::fprintf (stderr, "\rrendering [%s] %3d%%", bar.c_str (), percent);
		std::fflush (stderr);
	}
	// Ends the line that the carriage returns kept rewriting, so later output starts on a line of
	// its own.
	void finish () { std::fprintf (stderr, "\n"); }

private:
	int lastPercent {-1};
};

int runInfo (const std::string& bundle, bool asJson)
{
	const auto module = Module::load (bundle);
	const ModuleDescription description = describeModule (module);
	if (asJson)
		std::cout << describeAsJson (description).dump (2) << "\n";
	else
		std::cout << describeAsText (description);
	return 0;
}

int runRender (const RenderOptions& options)
{
	// The option and the input file are checked before the module is loaded, so a bad command line
	// or file fails without running any plug-in code.
	if (options.blockSize < 1)
		throw HostError ("--block must be at least 1");
	const AudioData input = readAudioFile (options.input);
	if (input.channels.size () > 2)
		throw HostError ("only mono or stereo input is supported: " + options.input + " has " +
		                 std::to_string (input.channels.size ()) + " channels");

	const auto module = Module::load (options.bundle);
	PluginInstance plugin (module);
	if (!options.preset.empty ())
		applyPreset (plugin, options.preset);

	// --param values first, then --set; a later value for the same parameter wins.
	std::vector<ParameterPoint> settings;
	for (const ParameterAssignment& a :
	     parseAssignments (plugin.controller (), options.params, options.sets))
		settings.push_back ({a.id, a.normalized, 0});

	// A redirected stderr gets no bar, which would otherwise fill a log with carriage returns.
	// Input of exactly 5 seconds shows none either.
	const bool showProgress = ::isatty (STDERR_FILENO) && input.seconds () > kProgressMinimumSeconds;
	ProgressBar bar;
	const AudioData output =
	    renderAudio (plugin, input, settings, options.blockSize,
	                 showProgress ? ProgressCallback (std::ref (bar)) : ProgressCallback ());
	if (showProgress)
		bar.finish ();
	writeFloatWav (options.output, output);
	return 0;
}

// The two ways of giving parameter values, shared by every subcommand that loads a plug-in.
void addSettingOptions (CLI::App& command, std::vector<std::string>& params,
                        std::vector<std::string>& sets)
{
	command.add_option ("--param", params, "ID=normalised value in [0, 1]");
	command.add_option ("--set", sets,
	                    "\"Title=value\": a plain value or list entry, read by the plug-in");
}

} // namespace

// Declares the subcommands, parses, then runs the one that was chosen. The exit status is 2 for a
// command line that does not parse, 1 for an exception while running, and otherwise what the
// subcommand returns; validate, for example, returns 1 when a check failed.
int main (int argc, char** argv)
{
	CLI::App app {"brakhost: a small VST 3 host for the command line"};
	// Exactly one subcommand must be given. The dispatch at the end relies on this when it falls
	// through to render without testing for it.
	app.require_subcommand (1);

	// CLI11 keeps references to the variables bound by add_option and add_flag and writes to them
	// during parse, so these variables and the option structs below must live in main until the
	// parse is done.
	std::string infoBundle;
	bool infoJson = false;
	auto* info = app.add_subcommand ("info", "describe a VST 3 module: factory, classes, parameters");
	info->add_option ("BUNDLE", infoBundle, "the .vst3 bundle (or its shared library)")->required ();
	info->add_flag ("--json", infoJson, "print JSON instead of text");

	RenderOptions render;
	auto* renderCommand =
	    app.add_subcommand ("render", "run a mono or stereo audio file through a plug-in");
	renderCommand->add_option ("BUNDLE", render.bundle, "the .vst3 bundle")->required ();
	renderCommand->add_option ("IN", render.input, "input audio file")->required ();
	renderCommand->add_option ("OUT", render.output, "output WAV file (32-bit float)")->required ();
	addSettingOptions (*renderCommand, render.params, render.sets);
	// Any integer parses here; runRender rejects values below 1.
	renderCommand->add_option ("--block", render.blockSize, "block size in samples (default 512)");
	renderCommand->add_option ("--preset", render.preset,
	                           ".vstpreset file applied before --param and --set");

	SnapshotOptions snapshot;
	auto* snapshotCommand = app.add_subcommand (
	    "snapshot", "draw the plug-in's editor offscreen into a PNG file (no display needed)");
	snapshotCommand->add_option ("BUNDLE", snapshot.bundle, "the .vst3 bundle")->required ();
	snapshotCommand->add_option ("OUT", snapshot.output, "output PNG file")->required ();
	addSettingOptions (*snapshotCommand, snapshot.params, snapshot.sets);
	// Taken as a plain number; runSnapshot refuses anything other than 1 and 2.
	snapshotCommand->add_option ("--scale", snapshot.scale, "1 or 2 (pixels per point)");
	// Kept as one string with its commas; parseMeterValues splits it and checks the count and the
	// range.
	snapshotCommand->add_option ("--meters", snapshot.meters,
	                             "gr,drive,inL,inR,outL,outR: six normalised meter values");

	EditorWindowOptions window;
	auto* editorCommand = app.add_subcommand (
	    "editor", "open the plug-in's editor in an X11 window; edits are printed to stdout");
	editorCommand->add_option ("BUNDLE", window.bundle, "the .vst3 bundle")->required ();
	addSettingOptions (*editorCommand, window.params, window.sets);
	editorCommand->add_option ("--screenshot", window.screenshot,
	                           "PNG file: a picture of the window (then quit, unless --seconds)");
	editorCommand->add_option ("--screenshot-after", window.screenshotAfterSeconds,
	                           "seconds after opening to take the screenshot (default 1.5)");
	editorCommand->add_option ("--play", window.play,
	                           "audio file to play through the processor in real time, "
	                           "meters following");
	editorCommand->add_option ("--seconds", window.seconds,
	                           "keep the window this long (default: until it is closed)");

	BenchOptions bench;
	auto* benchCommand = app.add_subcommand (
	    "bench", "measure the plug-in's real-time factor on loud stereo 48 kHz audio");
	benchCommand->add_option ("BUNDLE", bench.bundle, "the .vst3 bundle")->required ();
	addSettingOptions (*benchCommand, bench.params, bench.sets);
	benchCommand->add_option ("--seconds", bench.seconds, "seconds of audio per run (default 10)");
	benchCommand->add_option ("--runs", bench.runs, "runs; the median is reported (default 5)");
	benchCommand->add_option ("--block", bench.blockSize, "block size in samples (default 512)");

	auto* presetCommand = app.add_subcommand ("preset", "write or show VST 3 preset files");
	// "preset" alone is an error: either save or show must follow, so one of the two nested
	// commands has been parsed whenever this one has.
	presetCommand->require_subcommand (1);
	PresetSaveOptions presetSave;
	auto* presetSaveCommand = presetCommand->add_subcommand (
	    "save", "write the plug-in's state with the given settings as a .vstpreset file");
	presetSaveCommand->add_option ("BUNDLE", presetSave.bundle, "the .vst3 bundle")->required ();
	presetSaveCommand->add_option ("OUT", presetSave.output, "output .vstpreset file")->required ();
	addSettingOptions (*presetSaveCommand, presetSave.params, presetSave.sets);
	std::string presetShowBundle;
	std::string presetShowFile;
	auto* presetShowCommand = presetCommand->add_subcommand (
	    "show", "load a .vstpreset file into the plug-in and print its settings");
	presetShowCommand->add_option ("BUNDLE", presetShowBundle, "the .vst3 bundle")->required ();
	presetShowCommand->add_option ("FILE", presetShowFile, "the .vstpreset file")->required ();

	std::string validateBundle;
	auto* validateCommand = app.add_subcommand (
	    "validate", "run conformance checks against a plug-in through its VST 3 interfaces");
	validateCommand->add_option ("BUNDLE", validateBundle, "the .vst3 bundle")->required ();

	try
	{
		app.parse (argc, argv);
	}
	catch (const CLI::CallForHelp& e)
	{
		// CallForHelp derives from ParseError, so it has to be caught first; otherwise a request
		// for help would be reported as an error with status 2. app.exit prints the help text and
		// returns 0.
		return app.exit (e);
	}
	catch (const CLI::ParseError& e)
	{
		std::cerr << "brakhost: " << e.what () << "\n";
		return 2;
	}

	try
	{
		// Parsing only filled in the option variables; the work starts here, outside the parse's
		// try block, so a failure while running gives status 1 and not 2.
		if (info->parsed ())
			return runInfo (infoBundle, infoJson);
		if (snapshotCommand->parsed ())
			return runSnapshot (snapshot);
		if (editorCommand->parsed ())
			return runEditorWindow (window);
		if (benchCommand->parsed ())
			return runBench (bench);
		if (validateCommand->parsed ())
			return runValidate (validateBundle);
		// The nested commands are asked directly. Their parent needs no branch, since it cannot be
		// parsed without one of them.
		if (presetSaveCommand->parsed ())
			return runPresetSave (presetSave);
		if (presetShowCommand->parsed ())
			return runPresetShow (presetShowBundle, presetShowFile);
		// With one subcommand required and the others ruled out above, this is render. A new
		// subcommand needs its own branch before this line, or it would end up here.
		return runRender (render);
	}
	catch (const std::exception& e)
	{
		// Errors thrown below this level, such as those for an unreadable file or a bad option
		// value, end as one line on stderr.
		std::cerr << "brakhost: " << e.what () << "\n";
		return 1;
	}
}
