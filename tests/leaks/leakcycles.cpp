// Nothing grows over time: the built bundle loaded as a host loads it, then many instance
// cycles (create, initialise, connect, terminate) and many editor cycles (create the
// view, attach it to a real X window on a private Xvfb server, resize it, remove and
// release it) in this one process. After a few warm-up cycles (caches, fonts, the first
// allocations of the C library and of VSTGUI) the resident memory and the X server's
// resources held by every client must stay where they were.
//
//   brak_leakcycles BUNDLE [--cycles N] [--warmup N] [--memory-by-sanitizer]
//
// In a sanitizer build the allocator keeps freed memory in quarantine, so resident memory
// grows by design there: --memory-by-sanitizer prints it without judging it and leaves
// memory to LeakSanitizer at exit.
//
// Exit 0 when flat, 1 when something grew, 77 (skipped) without Xvfb.
//
// The bounds are generous on purpose: resident memory moves with the allocator's
// arenas and page reuse, so the test allows kRssGrowthBoundKiB over the measured cycles,
// which a leak of more than a couple of kilobytes per cycle (a frame, a bitmap, a
// parameter object) still exceeds. The X resources must come back to within
// kXResourceSlack of the warm count: one leaked window, pixmap or GC a cycle would add a
// thousand.
#include "brakhost/editorsession.h"
#include "brakhost/hostframe.h"
#include "hostlib/guardedmain.h"
#include "hostlib/module.h"
#include "hostlib/plugininstance.h"
#include "hostlib/privatexserver.h"
#include "cycleplan.h"
#include "resourcecount.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace {

using namespace Steinberg;

constexpr long kRssGrowthBoundKiB = 8 * 1024;
constexpr long kXResourceSlack = 8;
constexpr int kSkipped = 77;

using LeakCycles::countXResources;
using LeakCycles::residentKiB;
using LeakCycles::settledXResources;
using LeakCycles::XResources;

bool judgeMemory = true;

bool memoryFlat (long warm, long end) { return !judgeMemory || end - warm <= kRssGrowthBoundKiB; }

bool instanceCycles (const std::shared_ptr<Host::Module>& module, int cycles, int warmup)
{
	long warm = 0;
	for (int i = 0; i < cycles; ++i)
	{
		if (i == warmup)
			warm = residentKiB ();
		Host::PluginInstance instance (module);
	}
	const long end = residentKiB ();
	std::printf ("instance cycles: %d; resident %ld KiB after %d, %ld KiB at the end (%+ld KiB, "
	             "bound %ld)\n",
	             cycles, warm, warmup, end, end - warm, kRssGrowthBoundKiB);
	return memoryFlat (warm, end);
}

// One opening, returning the X server's count while the editor is open: a host window, the view attached into it, resized, the run loop turned
// a little so that VSTGUI draws and handles its events, then removed and released.
XResources editorCycle (Display* x, Host::PluginInstance& plugin, int index)
{
	XResources whileOpen;
	const int screen = DefaultScreen (x);
	const Window window = XCreateSimpleWindow (x, RootWindow (x, screen), 0, 0, 880, 760, 0,
	                                           BlackPixel (x, screen), BlackPixel (x, screen));
	XMapWindow (x, window);
	XSync (x, False);
	{
		Host::EditorSession session (plugin, {}, {});
		ViewRect size;
		session.view ().getSize (&size);
		session.frame ().onResize ([&] (ViewRect& r) {
			XResizeWindow (x, window, static_cast<unsigned> (r.getWidth ()),
			               static_cast<unsigned> (r.getHeight ()));
			return true;
		});
		session.attach (reinterpret_cast<void*> (window));

		ViewRect wanted = LeakCycles::resizedSize (size, index);
		if (session.view ().checkSizeConstraint (&wanted) == kResultTrue)
		{
			XResizeWindow (x, window, static_cast<unsigned> (wanted.getWidth ()),
			               static_cast<unsigned> (wanted.getHeight ()));
			session.view ().onSize (&wanted);
		}
		session.settleMeters ({0.3, 0.5, 0.8, 0.7, 0.75, 0.65});
		XSync (x, False);
		session.frame ().runFor (std::chrono::milliseconds (2));
		whileOpen = countXResources (x);
		// The session's end removes the view and releases it.
	}
	// Then the host's window goes, as when a host closes the plug-in's window.
	XDestroyWindow (x, window);
	XSync (x, False);
	return whileOpen;
}

bool editorCycles (Host::PluginInstance& plugin, Display* x, int cycles, int warmup)
{
	LeakCycles::ResidentGrowth rss;
	XResources warmX, open;
	const int middle = warmup + (cycles - warmup) / 2;
	for (int i = 0; i < cycles; ++i)
	{
		if (i == warmup)
		{
			rss.start = residentKiB ();
			warmX = settledXResources (x);
		}
		if (i == middle)
			rss.middle = residentKiB ();
		const XResources whileOpen = editorCycle (x, plugin, i);
		if (i == warmup)
			open = whileOpen;
	}
	XSync (x, False);
	rss.end = residentKiB ();
	const XResources endX = settledXResources (x);
	std::printf ("editor cycles: %d; resident %ld KiB after %d, %ld KiB half-way, %ld KiB at the "
	             "end (%+ld KiB, bound %ld, or half of it in either half)\n",
	             cycles, rss.start, warmup, rss.middle, rss.end, rss.total (), kRssGrowthBoundKiB);
	// The count must see the editor at all: its window and its connection's resources.
	std::printf ("X server while an editor is open: %ld clients, %ld resources\n", open.clients,
	             open.resources);
	const bool seen = open.resources > warmX.resources;
	std::printf ("X server: %ld clients, %ld resources, %ld pixmap bytes after %d; %ld clients, "
	             "%ld resources, %ld pixmap bytes at the end (slack %ld resources)\n",
	             warmX.clients, warmX.resources, warmX.pixmapBytes, warmup, endX.clients,
	             endX.resources, endX.pixmapBytes, kXResourceSlack);
	return seen && (!judgeMemory || rss.flat (kRssGrowthBoundKiB)) && endX.clients <= warmX.clients &&
	       endX.resources <= warmX.resources + kXResourceSlack &&
	       endX.pixmapBytes <= warmX.pixmapBytes;
}

int run (int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf (stderr, "usage: brak_leakcycles BUNDLE [--cycles N] [--warmup N]\n");
		return 2;
	}
	// Line by line, so that a crash still leaves what was measured before it.
	std::setvbuf (stdout, nullptr, _IOLBF, 0);
	const int cycles = LeakCycles::option (argc, argv, "--cycles", 1000);
	const int warmup = LeakCycles::option (argc, argv, "--warmup", 20);
	judgeMemory = !LeakCycles::flag (argc, argv, "--memory-by-sanitizer");

	Host::PrivateXServer server;
	if (server.name.empty ())
	{
		std::printf ("no Xvfb: skipped\n");
		return kSkipped;
	}
	::setenv ("DISPLAY", server.name.c_str (), 1);
	Display* x = XOpenDisplay (server.name.c_str ());
	int event = 0, error = 0;
	if (!x || !XResQueryExtension (x, &event, &error))
	{
		std::fprintf (stderr, "cannot open %s or it has no X-Resource extension\n",
		              server.name.c_str ());
		return 1;
	}

	if (!judgeMemory)
		std::printf ("resident memory is shown, not judged: LeakSanitizer judges it at exit\n");
	const auto module = Host::Module::load (argv[1]);
	bool flat = instanceCycles (module, cycles, warmup);
	{
		Host::PluginInstance plugin (module);
		flat = editorCycles (plugin, x, cycles, warmup) && flat;
	}
	XCloseDisplay (x);
	std::printf ("%s\n", flat ? "flat" : "GREW");
	return flat ? 0 : 1;
}

} // namespace
} // namespace BrakCompressorProVST

int main (int argc, char** argv)
{
	return BrakCompressorProVST::Host::guardedMain (
	    "brak_leakcycles", [&] { return BrakCompressorProVST::run (argc, argv); });
}
