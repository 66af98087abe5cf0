// Nothing grows over time, in the Windows build: the built bundle loaded as a Windows host
// loads it, then many instance cycles (create, initialise, connect, terminate) and many
// editor cycles (create the view, attach it to a real child window of a top-level window
// of our own, let it draw, resize it, remove and release it) in this one process. After a
// few warm-up cycles (the C runtime's heap, fonts, Direct2D's factories, VSTGUI's first
// allocations) every count this process can take of what it holds must stay where it was.
//
//   brak_leakcycles_windows.exe BUNDLE [--cycles N] [--editor-cycles N] [--warmup N]
//                               [--outside-count FOLDER]
//
// --editor-cycles defaults to --cycles. With --outside-count, a program outside counts
// the X server's resources at the editor cycles' points of measurement (outsidecount.h).
// Meant to run under Wine as well as on Windows: each counter is probed first
// (processcounters.h), and only those the system really provides are judged; the others
// are listed as not provided.
//
// Exit 0 when flat, 1 when something grew or the editor was never seen, 2 on bad use.
#include "hostwindow.h"
#include "outsidecount.h"
#include "processcounters.h"

#include "brakhost/editorsession.h"
#include "hostlib/guardedmain.h"
#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/plugininstance.h"
#include "leaks/cycleplan.h"

#include <windows.h>

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace {

using namespace Steinberg;
using Clock = std::chrono::steady_clock;
using Counts = std::vector<long>;

// Time given to the editor's messages (painting, its timers) after it opens and after
// each resize: enough for a first paint, short enough for a thousand cycles.
constexpr auto kPumpAfterAttach = std::chrono::milliseconds (5);
constexpr auto kPumpAfterResize = std::chrono::milliseconds (5);
// Under Wine 8, Direct2D itself keeps memory for every window render target that text
// and paths are drawn into, and more the longer it runs: a bare program (no VSTGUI, no
// plug-in) drawing some text and one path into two window render targets a cycle grew
// 1.6 MB a cycle over its first 200 cycles, faster later; our editor's cycles grow 0.3 MB
// a cycle over the first hundred and 1.2 MB a cycle on average over a thousand (none when
// the editor is opened and closed without being painted). Memory of editor cycles is
// allowed this much a cycle on top of the bound there, so that only leaks larger than
// Wine's own are seen: a leaked picture of the editor (2.6 MB) or Direct2D device (9 MB
// a cycle, what VSTGUI kept before cmake/sdk-patches/10) still exceeds it.
constexpr long kWineEditorAllowanceKiBPerCycle = 2048;
// Meter values delivered while the editor is open, so that the meters draw as in use.
const std::vector<double> kMeterValues = {0.3, 0.5, 0.8, 0.7, 0.75, 0.65};

// The counts while an editor is open, taken in one cycle; every cycle opens and closes a
// host window, the editor view and its frame.
Counts editorCycle (Vst::IEditController& controller, int index,
                    const std::vector<Host::ProcessCounter>& counters, bool countWhileOpen)
{
	Counts whileOpen;
	auto view = owned (controller.createView (Vst::ViewType::kEditor));
	if (!view)
		throw Host::HostError ("the plug-in offers no editor view");
	if (view->isPlatformTypeSupported (kPlatformTypeHWND) != kResultTrue)
		throw Host::HostError ("the plug-in's editor does not support HWND windows");
	ViewRect size;
	view->getSize (&size);
	{
		Host::HostWindow window (size.getWidth (), size.getHeight ());
		auto frame = owned (new Host::HostWindowFrame (window));
		view->setFrame (frame);
		if (view->attached (window.parent (), kPlatformTypeHWND) != kResultOk)
			throw Host::HostError ("the plug-in's editor refused to open");
		Host::HostWindow::pump (kPumpAfterAttach);

		ViewRect wanted = LeakCycles::resizedSize (size, index);
		if (view->checkSizeConstraint (&wanted) == kResultTrue)
		{
			window.resizeClient (wanted.getWidth (), wanted.getHeight ());
			view->onSize (&wanted);
		}
		for (size_t i = 0; i < kMeterValues.size () && i < std::size (Host::kMeterIds); ++i)
			controller.setParamNormalized (Host::kMeterIds[i], kMeterValues[i]);
		Host::HostWindow::pump (kPumpAfterResize);
		if (countWhileOpen)
			whileOpen = Host::readProcessCounters (counters);

		view->removed ();
		view->setFrame (nullptr);
		view = nullptr;
		// Then the host's window goes, as when a host closes the plug-in's window.
	}
	// The messages of the windows' destruction.
	Host::HostWindow::pump (std::chrono::milliseconds (0));
	return whileOpen;
}

struct Measured
{
	int cycles {0};
	int warmup {0};
	double millisecondsPerCycle {0.0};
	Counts warm, open, end;
};

// atMeasurement ("warm" or "end") is called just before the counts are taken.
template <typename Cycle>
Measured runCycles (int cycles, int warmup, const std::vector<Host::ProcessCounter>& counters,
                    Cycle&& cycle, const std::function<void (const char*)>& atMeasurement = {})
{
	Measured m;
	m.cycles = cycles;
	m.warmup = warmup;
	Clock::time_point warmTime = Clock::now ();
	for (int i = 0; i < cycles; ++i)
	{
		if (i == warmup)
		{
			if (atMeasurement)
				atMeasurement ("warm");
			m.warm = Host::readProcessCounters (counters);
			warmTime = Clock::now ();
		}
		Counts open = cycle (i, i == warmup);
		if (i == warmup)
			m.open = std::move (open);
	}
	const double seconds = std::chrono::duration<double> (Clock::now () - warmTime).count ();
	if (atMeasurement && cycles > warmup)
		atMeasurement ("end");
	m.end = Host::readProcessCounters (counters);
	if (m.warm.empty ()) // fewer cycles than warm-up ones: nothing to judge against
		m.warm = m.end;
	m.millisecondsPerCycle = 1000.0 * seconds / std::max (1, cycles - warmup);
	return m;
}

bool underWine ()
{
	const HMODULE ntdll = GetModuleHandleW (L"ntdll.dll");
	return ntdll && GetProcAddress (ntdll, "wine_get_version");
}

// Prints the table of one kind of cycle; returns whether every provided counter stayed
// within its bound. Memory counters may grow by allowanceKiB a measured cycle on top.
bool report (const char* what, const Measured& m, const std::vector<Host::ProcessCounter>& counters,
             long allowanceKiB = 0)
{
	const long measuredCycles = std::max (0, m.cycles - m.warmup);
	std::printf ("\n%s cycles: %d, warm after %d, %.2f ms a cycle after warm-up\n", what, m.cycles,
	             m.warmup, m.millisecondsPerCycle);
	if (allowanceKiB > 0)
		std::printf ("  memory bounds include %ld KiB a cycle that Wine's Direct2D keeps by itself\n",
		             allowanceKiB);
	std::printf ("  %-44s %10s %10s %10s %8s %7s  %s\n", "counter", "warm",
	             m.open.empty () ? "" : "open", "end", "growth", "bound", "");
	bool flat = true;
	for (size_t c = 0; c < counters.size (); ++c)
	{
		const auto& counter = counters[c];
		const std::string name = counter.name + (counter.unit.empty () ? "" : ", " + counter.unit);
		if (!counter.provided)
		{
			std::printf ("  %-44s %10s %10s %10s %8s %7s  not provided\n", name.c_str (), "-", "",
			             "-", "", "");
			continue;
		}
		const long growth = m.end[c] - m.warm[c];
		const long bound = counter.bound + (counter.unit.empty () ? 0 : allowanceKiB * measuredCycles);
		const bool ok = growth <= bound;
		flat = flat && ok;
		const std::string open = m.open.empty () ? "" : std::to_string (m.open[c]);
		std::printf ("  %-44s %10ld %10s %10ld %+8ld %7ld  %s\n", name.c_str (), m.warm[c],
		             open.c_str (), m.end[c], growth, bound, ok ? "flat" : "GREW");
	}
	return flat;
}

// The counts must see an editor at all: with one open, some object count is above the
// warm one (at least its window), or the measurement would be blind to what it checks.
bool editorSeen (const Measured& m, const std::vector<Host::ProcessCounter>& counters)
{
	for (size_t c = 0; c < counters.size (); ++c)
		if (counters[c].provided && counters[c].unit.empty () && !m.open.empty () &&
		    m.open[c] > m.warm[c])
			return true;
	return false;
}

void reportProbes (const std::vector<Host::ProcessCounter>& counters)
{
	std::printf ("what this system counts (each counter probed with objects of its kind):\n");
	for (const auto& counter : counters)
		std::printf ("  %-38s %s: rose by %ld%s for %s\n", counter.name.c_str (),
		             counter.provided ? "provided    " : "NOT provided", counter.probeRise,
		             counter.unit.empty () ? "" : (" " + counter.unit).c_str (),
		             counter.probed.c_str ());
}

int run (int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf (stderr, "usage: brak_leakcycles_windows BUNDLE [--cycles N] "
		                      "[--editor-cycles N] [--warmup N] [--outside-count FOLDER]\n");
		return 2;
	}
	// Line by line, so that a crash still leaves what was measured before it.
	std::setvbuf (stdout, nullptr, _IOLBF, 0);
	const int cycles = LeakCycles::option (argc, argv, "--cycles", 1000);
	const int editorCycles = LeakCycles::option (argc, argv, "--editor-cycles", cycles);
	const int warmup = LeakCycles::option (argc, argv, "--warmup", 20);
	const Host::OutsideCount outside (LeakCycles::textOption (argc, argv, "--outside-count"));

	// As a host does before it opens editors (VSTGUI's drag and drop needs OLE).
	if (FAILED (OleInitialize (nullptr)))
		throw Host::HostError ("OleInitialize failed");
	const auto counters = Host::probeProcessCounters ();
	reportProbes (counters);

	const auto module = Host::Module::load (argv[1]);
	const Measured instances = runCycles (cycles, warmup, counters, [&] (int, bool) {
		Host::PluginInstance instance (module);
		return Counts ();
	});
	bool flat = report ("instance", instances, counters);
	{
		Host::PluginInstance plugin (module);
		if (!plugin.controller ())
			throw Host::HostError ("the plug-in has no edit controller, so it has no editor");
		bool outsideAnswered = true;
		const Measured editors = runCycles (
		    editorCycles, warmup, counters,
		    [&] (int i, bool countWhileOpen) {
			    return editorCycle (*plugin.controller (), i, counters, countWhileOpen);
		    },
		    [&] (const char* point) { outsideAnswered = outside.wait (point) && outsideAnswered; });
		if (!outsideAnswered)
		{
			std::printf ("the count outside did not answer\n");
			flat = false;
		}
		const long allowance = underWine () ? kWineEditorAllowanceKiBPerCycle : 0;
		flat = report ("editor", editors, counters, allowance) && flat;
		if (!editorSeen (editors, counters))
		{
			std::printf ("no count rose while an editor was open: the measurement cannot see it\n");
			flat = false;
		}
	}
	std::printf ("\nnot provided by this system, so not judged:");
	bool any = false;
	for (const auto& counter : counters)
		if (!counter.provided)
		{
			std::printf ("%s %s", any ? ";" : "", counter.name.c_str ());
			any = true;
		}
	std::printf ("%s\n", any ? "" : " none");
	OleUninitialize ();
	std::printf ("%s\n", flat ? "flat" : "GREW");
	return flat ? 0 : 1;
}

} // namespace
} // namespace BrakCompressorProVST

int main (int argc, char** argv)
{
	return BrakCompressorProVST::Host::guardedMain (
	    "brak_leakcycles_windows", [&] { return BrakCompressorProVST::run (argc, argv); });
}
