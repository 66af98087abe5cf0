// Nothing grows over time in the LV2 UI either: the built UI module loaded as a host
// loads it, then many UI cycles in this one process on a private Xvfb server (the host's
// window made, the UI instantiated into it with the resize and touch features, every port
// told a value, the window resized by the host and the UI idled so that VSTGUI draws and
// follows, the UI cleaned up, the host's window destroyed). After a few warm-up cycles the
// resident memory and the X server's resources held by every client must stay where they
// were, within the bounds of the VST 3 editor's cycles (tests/leaks/leakcycles.cpp).
//
//   brak_lv2uicycles LV2_BUNDLE [--cycles N] [--warmup N] [--memory-by-sanitizer]
//
// Exit 0 when flat, 1 when something grew, 77 (skipped) without Xvfb.
#include "hostlib/privatexserver.h"
#include "cycleplan.h"
#include "resourcecount.h"

#include "lv2/ui/ui.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace BrakCompressorProVST {
namespace {

using LeakCycles::countXResources;
using LeakCycles::residentKiB;
using LeakCycles::XResources;

constexpr long kRssGrowthBoundKiB = 8 * 1024;
constexpr long kXResourceSlack = 8;
constexpr int kSkipped = 77;
constexpr const char* kPluginUri = "https://orvane-audio.example/plugins/brakmoor2_3";
constexpr uint32_t kPortCount = 26;
// The host's window sizes between openings: half, one and a half and one times the UI's.
constexpr unsigned kWidths[] = {440, 1320, 880};
constexpr unsigned kHeights[] = {380, 1140, 760};

struct UiHost
{
	Display* x = nullptr;
	std::string bundle;
	const LV2UI_Descriptor* descriptor = nullptr;
	const LV2UI_Idle_Interface* idle = nullptr;
	long writes = 0;

	static void write (LV2UI_Controller c, uint32_t, uint32_t, uint32_t, const void*)
	{
		++static_cast<UiHost*> (c)->writes;
	}
	static void touch (LV2UI_Feature_Handle, uint32_t, bool) {}
	static int resize (LV2UI_Feature_Handle, int, int) { return 0; }
};

// One opening, returning the X server's count while the UI is open.
XResources uiCycle (UiHost& host, int index)
{
	Display* x = host.x;
	const int screen = DefaultScreen (x);
	const Window window = XCreateSimpleWindow (x, RootWindow (x, screen), 0, 0, 880, 760, 0,
	                                           BlackPixel (x, screen), BlackPixel (x, screen));
	XMapWindow (x, window);
	XSync (x, False);

	LV2UI_Resize resize {&host, UiHost::resize};
	LV2UI_Touch touch {&host, UiHost::touch};
	const LV2_Feature parent {LV2_UI__parent, reinterpret_cast<void*> (window)};
	const LV2_Feature resizeFeature {LV2_UI__resize, &resize};
	const LV2_Feature touchFeature {LV2_UI__touch, &touch};
	const LV2_Feature* features[] = {&parent, &resizeFeature, &touchFeature, nullptr};
	LV2UI_Widget widget = nullptr;
	LV2UI_Handle ui = host.descriptor->instantiate (host.descriptor, kPluginUri,
	                                                host.bundle.c_str (), UiHost::write, &host,
	                                                &widget, features);
	XResources whileOpen;
	if (!ui)
	{
		std::fprintf (stderr, "cycle %d: the UI did not open\n", index);
		return whileOpen;
	}
	for (uint32_t port = 0; port < kPortCount; ++port)
	{
		const float value = 0.3f + 0.01f * float (port);
		host.descriptor->port_event (ui, port, sizeof (float), 0, &value);
	}
	const size_t size = static_cast<size_t> (index) % std::size (kWidths);
	XResizeWindow (x, reinterpret_cast<uintptr_t> (widget), kWidths[size], kHeights[size]);
	XSync (x, False);
	for (int i = 0; i < 3; ++i)
		host.idle->idle (ui);
	XSync (x, False);
	whileOpen = countXResources (x);
	host.descriptor->cleanup (ui);
	XDestroyWindow (x, window);
	XSync (x, False);
	return whileOpen;
}

int run (int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf (stderr, "usage: brak_lv2uicycles LV2_BUNDLE [--cycles N] [--warmup N]\n");
		return 2;
	}
	std::setvbuf (stdout, nullptr, _IOLBF, 0);
	const int cycles = LeakCycles::option (argc, argv, "--cycles", 1000);
	const int warmup = LeakCycles::option (argc, argv, "--warmup", 20);
	const bool judgeMemory = !LeakCycles::flag (argc, argv, "--memory-by-sanitizer");

	Host::PrivateXServer server;
	if (server.name.empty ())
	{
		std::printf ("no Xvfb: skipped\n");
		return kSkipped;
	}
	::setenv ("DISPLAY", server.name.c_str (), 1);
	UiHost host;
	host.bundle = argv[1];
	host.x = XOpenDisplay (server.name.c_str ());
	int event = 0, error = 0;
	if (!host.x || !XResQueryExtension (host.x, &event, &error))
	{
		std::fprintf (stderr, "cannot open %s or it has no X-Resource extension\n",
		              server.name.c_str ());
		return 1;
	}
	const std::string path = host.bundle + "/Brakmoor2_3_ui.so";
	void* module = dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
	auto entry = module ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (module, "lv2ui_descriptor"))
	                    : nullptr;
	host.descriptor = entry ? entry (0) : nullptr;
	host.idle = host.descriptor ? static_cast<const LV2UI_Idle_Interface*> (
	                                  host.descriptor->extension_data (LV2_UI__idleInterface))
	                            : nullptr;
	if (!host.descriptor || !host.idle)
	{
		std::fprintf (stderr, "cannot load %s: %s\n", path.c_str (), module ? "no UI" : dlerror ());
		return 1;
	}

	LeakCycles::ResidentGrowth rss;
	XResources warmX, open;
	const int middle = warmup + (cycles - warmup) / 2;
	for (int i = 0; i < cycles; ++i)
	{
		if (i == warmup)
		{
			rss.start = residentKiB ();
			warmX = LeakCycles::settledXResources (host.x);
		}
		if (i == middle)
			rss.middle = residentKiB ();
		const XResources whileOpen = uiCycle (host, i);
		if (i == warmup)
			open = whileOpen;
	}
	rss.end = residentKiB ();
	const XResources endX = LeakCycles::settledXResources (host.x);
	std::printf ("UI cycles: %d; resident %ld KiB after %d, %ld KiB half-way, %ld KiB at the end "
	             "(%+ld KiB, bound %ld, or half of it in either half%s)\n",
	             cycles, rss.start, warmup, rss.middle, rss.end, rss.total (), kRssGrowthBoundKiB,
	             judgeMemory ? "" : ", not judged");
	std::printf ("X server while a UI is open: %ld clients, %ld resources\n", open.clients,
	             open.resources);
	std::printf ("X server: %ld clients, %ld resources, %ld pixmap bytes after %d; %ld clients, "
	             "%ld resources, %ld pixmap bytes at the end (slack %ld resources)\n",
	             warmX.clients, warmX.resources, warmX.pixmapBytes, warmup, endX.clients,
	             endX.resources, endX.pixmapBytes, kXResourceSlack);
	std::printf ("port writes from the UI: %ld\n", host.writes);
	// The count must see the UI at all: its window and its connection's resources.
	const bool seen = open.resources > warmX.resources;
	const bool flat = seen && (!judgeMemory || rss.flat (kRssGrowthBoundKiB)) &&
	                  endX.clients <= warmX.clients &&
	                  endX.resources <= warmX.resources + kXResourceSlack &&
	                  endX.pixmapBytes <= warmX.pixmapBytes && host.writes == 0;
	XCloseDisplay (host.x);
	std::printf ("%s\n", flat ? "flat" : "GREW");
	return flat ? 0 : 1;
}

} // namespace
} // namespace BrakCompressorProVST

int main (int argc, char** argv)
{
	return BrakCompressorProVST::run (argc, argv);
}
