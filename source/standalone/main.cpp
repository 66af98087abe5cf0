// brakmoor2.3: Brakmoor 2.3 as a JACK application. The order matters: every option is
// checked before anything starts, the settings are restored before the client opens, and
// they are saved only after the client has stopped calling the core.
#include "commandline.h"
#include "editwindow.h"
#include "endsignals.h"
#include "headlessloop.h"
#include "jackclient.h"
#include "resourcefolder.h"
#include "settingsfile.h"
#include "startsettings.h"
#include "windowloop.h"

#include "../identity/version.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Standalone;

namespace {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitBadOptions = 1;
constexpr int kExitNoServer = 2;
constexpr int kExitJackFailed = 3;
constexpr int kExitNoDisplay = 4;

void say (const std::string& line) { std::fprintf (stderr, "brakmoor2.3: %s\n", line.c_str ()); }

void saveOnExit (const std::string& path, const ProcessorCore& core)
{
	std::string error;
	if (!saveSettings (path, core.stateRecord (), error))
		say ("the settings were not saved: " + error);
}

} // namespace

int main (int argc, char** argv)
{
	// 1. the options, all checked before anything starts
	std::string error;
	const auto line = parseCommandLine (std::vector<std::string> (argv + 1, argv + argc), error);
	if (!line)
	{
		say (error);
		return kExitBadOptions;
	}
	if (line->showHelp)
	{
		std::fputs (usageText ().c_str (), stdout);
		return kExitOk;
	}
	if (line->showVersion)
	{
		std::printf ("%s %s\n", BRAK_PLUGIN_NAME, BRAK_VERSION_STRING);
		return kExitOk;
	}
	const auto startSettings = readStartSettings (*line, error);
	if (!startSettings)
	{
		say (error);
		return kExitBadOptions;
	}

	// 2. the settings: the last run's, then the options'
	ProcessorCore core;
	const std::string path = settingsFilePath ();
	const LoadedSettings loaded = loadSettings (path);
	if (!loaded.warning.empty ())
		say (loaded.warning);
	if (loaded.record)
		core.restoreState (*loaded.record, StateGroups {true, true, true, true});
	applyStartSettings (*startSettings, core);

	// 3. the client
	EndSignals signals;
	if (!signals.ready ())
	{
		say ("cannot set up the signal handling");
		return kExitJackFailed;
	}
	JackClient client (core, signals.wakeWriter ());
	switch (client.open (error))
	{
		case JackClient::OpenResult::opened: break;
		case JackClient::OpenResult::noServer:
			say ("no JACK server is running: start one (jackd -d alsa, or QjackCtl), or on "
			     "PipeWire run through pipewire-jack (pw-jack brakmoor2.3)");
			return kExitNoServer;
		case JackClient::OpenResult::failed: say (error); return kExitJackFailed;
	}
	if (!client.activate (error))
	{
		say (error);
		return kExitJackFailed;
	}
	if (line->connect)
	{
		std::string report;
		client.connectSystemPorts (report);
		if (!report.empty ())
			say ("--connect: " + report);
	}
	// What the application runs as goes to standard output; standard error is kept for
	// what went wrong.
	std::printf ("brakmoor2.3: running as JACK client \"%s\"\n", client.actualName ());
	std::fflush (stdout);

	// 4. the window, unless asked to go without
	std::unique_ptr<EditWindow> window;
	if (!line->noGui)
	{
		window = std::make_unique<EditWindow> (client, resourceFolder ());
		if (!window->open (core.stateRecord (), error))
		{
			say (error);
			client.close ();
			return kExitNoDisplay;
		}
	}

	// 5. until a signal, the server's end or the window's
	const Ending ending = window ? runWindow (signals, client, *window) : runHeadless (signals, client);

	// 6. the client stops calling the core; then the settings are saved, with the window's
	// last edits that no period took
	client.close ();
	client.takeRemainingEdits ();
	window.reset ();
	saveOnExit (path, core);
	if (ending == Ending::serverGone)
		say ("the JACK server went away; the settings are saved");
	return kExitOk;
}
