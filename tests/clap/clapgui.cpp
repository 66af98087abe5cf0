// brak_clapgui: our CLAP host showing the plug-in's editor on X11, as a host embeds it:
// a top-level window of the host's, the editor created, sized and parented into it, and
// VSTGUI's run loop turned through the host's timer-support and posix-fd-support. The
// plug-in stays inactive; when it asks for a flush, the host flushes on the main thread
// and prints what the editor sent.
//
//   brak_clapgui show MODULE [--seconds S] [--set-when FILE Title=value]
//       on $DISPLAY for S seconds (default 10). Prints "editor window 0x..." once shown,
//       then every event the plug-in sends ("begin ID", "value ID V", "end ID"); once FILE
//       exists it sets the value as automation does (a flush with a value event) and prints
//       "set Title=value".
//   brak_clapgui cycles MODULE [--cycles N] [--warmup N] [--memory-by-sanitizer]
//       N openings and closings of the editor on a private Xvfb (default 1000), the host's
//       window resized through half, one and a half and one times the editor's size; after
//       the warm-up the resident memory and the X server's resources must stay flat. Exit 0
//       when flat, 1 when something grew, 77 (skipped) without Xvfb.
#include "claphost/clapinstance.h"
#include "claphost/clapmodule.h"
#include "hostlib/hosterror.h"
#include "hostlib/privatexserver.h"
#include "leaks/resourcecount.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <map>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Host;

namespace {

using Clock = std::chrono::steady_clock;

// The host's side of an open editor: its window and the loop that serves the plug-in's
// timers and descriptors.
class EditorHost
{
public:
	EditorHost (Display* x, const ClapInstance& instance, ClapHostContext& context)
	: x (x), instance (instance), context (context),
	  gui (instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)),
	  timerSupport (instance.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT)),
	  fdSupport (instance.extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT))
	{
		if (!gui || !timerSupport || !fdSupport)
			throw HostError ("the plug-in has no X11 editor");
		const clap_plugin_t* p = &instance.plugin ();
		if (!gui->is_api_supported (p, CLAP_WINDOW_API_X11, false) || !gui->create (p, CLAP_WINDOW_API_X11, false))
			throw HostError ("the plug-in did not create its editor");
		gui->set_scale (p, 1.0);
		uint32_t width = 0, height = 0;
		if (!gui->get_size (p, &width, &height))
			throw HostError ("the editor has no size");
		window = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, width, height, 0, 0, 0);
		XStoreName (x, window, "brak_clapgui");
		XMapWindow (x, window);
		XSync (x, False);
		clap_window_t parent {};
		parent.api = CLAP_WINDOW_API_X11;
		parent.x11 = window;
		if (!gui->set_parent (p, &parent) || !gui->show (p))
			throw HostError ("the editor did not open in the host's window");
		XSync (x, False);
	}

	~EditorHost ()
	{
		gui->hide (&instance.plugin ());
		gui->destroy (&instance.plugin ());
		XDestroyWindow (x, window);
		XSync (x, False);
	}

	// The host resizes its window as a user drags its corner: the editor says what it takes.
	void resize (uint32_t width, uint32_t height)
	{
		const clap_plugin_t* p = &instance.plugin ();
		if (!gui->can_resize (p) || !gui->adjust_size (p, &width, &height) || !gui->set_size (p, width, height))
			throw HostError ("the editor refused a size it gave");
		XResizeWindow (x, window, width, height);
		XSync (x, False);
	}

	// Serves the plug-in's timers and descriptors for a while, or until `until` says so; a
	// flush the plug-in asked for is made at once and its events handed to `onEvents`.
	template <typename OnEvents>
	void run (Clock::duration length, OnEvents onEvents, const std::function<bool ()>& until = {})
	{
		const auto end = Clock::now () + length;
		const clap_plugin_t* p = &instance.plugin ();
		while (Clock::now () < end && !(until && until ()))
		{
			std::vector<pollfd> polled;
			for (int fd : context.fds)
				polled.push_back ({fd, POLLIN, 0});
			::poll (polled.data (), polled.size (), 5);
			for (const pollfd& fd : polled)
				if (fd.revents & POLLIN)
					fdSupport->on_fd (p, fd.fd, CLAP_POSIX_FD_READ);
			const auto now = Clock::now ();
			for (const ClapHostContext::Timer& timer : std::vector<ClapHostContext::Timer> (context.timers))
			{
				auto& due = dueAt[timer.id];
				if (due <= now)
				{
					timerSupport->on_timer (p, timer.id);
					due = now + std::chrono::milliseconds (timer.periodMs);
				}
			}
			if (context.flushRequests.exchange (0) > 0)
				flush ({}, onEvents);
		}
	}

	template <typename OnEvents>
	void flush (const std::vector<ParameterValue>& values, OnEvents onEvents)
	{
		InputEvents in;
		for (const ParameterValue& v : values)
			in.addValue (0, v.id, v.value);
		OutputEvents out;
		instance.params ()->flush (&instance.plugin (), in.list (), out.list ());
		onEvents (out);
	}

	Window editorWindow () const
	{
		Window root = 0, parentWindow = 0, *children = nullptr;
		unsigned count = 0;
		Window child = 0;
		if (XQueryTree (x, window, &root, &parentWindow, &children, &count) && count > 0)
			child = children[0];
		if (children)
			XFree (children);
		return child;
	}

private:
	Display* x;
	const ClapInstance& instance;
	ClapHostContext& context;
	const clap_plugin_gui_t* gui;
	const clap_plugin_timer_support_t* timerSupport;
	const clap_plugin_posix_fd_support_t* fdSupport;
	Window window = 0;
	std::map<clap_id, Clock::time_point> dueAt;
};

std::string textOption (const std::vector<std::string>& args, const std::string& name, size_t offset = 1)
{
	for (size_t i = 0; i + offset < args.size (); ++i)
		if (args[i] == name)
			return args[i + offset];
	return {};
}

int show (const std::vector<std::string>& args)
{
	const std::string seconds = textOption (args, "--seconds");
	const std::string trigger = textOption (args, "--set-when");
	const std::string setting = textOption (args, "--set-when", 2);
	Display* x = XOpenDisplay (nullptr);
	if (!x)
		throw HostError ("no X display");
	const ClapModule module (args[1]);
	ClapHostContext context;
	context.offerGuiSupport ();
	ClapInstance instance (module, context);
	{
		EditorHost host (x, instance, context);
		std::printf ("editor window 0x%lx\n", host.editorWindow ());
		const auto end = Clock::now () + std::chrono::duration_cast<Clock::duration> (
		                                     std::chrono::duration<double> (seconds.empty () ? 10.0 : std::atof (seconds.c_str ())));
		auto triggered = [&trigger] {
			struct stat info {};
			return !trigger.empty () && ::stat (trigger.c_str (), &info) == 0;
		};
		host.run (end - Clock::now (), printEvents, triggered);
		if (!setting.empty () && triggered ())
		{
			host.flush ({instance.parseSetting (setting)}, printEvents);
			std::printf ("set %s\n", setting.c_str ());
			host.run (end - Clock::now (), printEvents);
		}
	}
	XCloseDisplay (x);
	return 0;
}

int cycles (int argc, char** argv)
{
	using LeakCycles::countXResources;
	using LeakCycles::residentKiB;
	using LeakCycles::XResources;
	constexpr long kRssGrowthBoundKiB = 8 * 1024; // the VST 3 and LV2 editors' bounds
	constexpr long kXResourceSlack = 8;
	auto option = [&] (const char* name, int fallback) {
		for (int i = 3; i + 1 < argc; ++i)
			if (!std::strcmp (argv[i], name))
				return std::atoi (argv[i + 1]);
		return fallback;
	};
	bool judgeMemory = true;
	for (int i = 3; i < argc; ++i)
		if (!std::strcmp (argv[i], "--memory-by-sanitizer"))
			judgeMemory = false;
	const int count = option ("--cycles", 1000);
	const int warmup = option ("--warmup", 20);

	PrivateXServer server;
	if (server.name.empty ())
	{
		std::printf ("no Xvfb: skipped\n");
		return 77;
	}
	::setenv ("DISPLAY", server.name.c_str (), 1);
	Display* x = XOpenDisplay (server.name.c_str ());
	int event = 0, error = 0;
	if (!x || !XResQueryExtension (x, &event, &error))
		throw HostError ("cannot open " + server.name + " or it has no X-Resource extension");

	const ClapModule module (argv[2]);
	ClapHostContext context;
	context.offerGuiSupport ();
	ClapInstance instance (module, context);
	const uint32_t widths[] = {440, 1320, 880};
	long sent = 0;
	LeakCycles::ResidentGrowth rss;
	XResources warmX, open;
	const int middle = warmup + (count - warmup) / 2;
	for (int i = 0; i < count; ++i)
	{
		if (i == warmup)
		{
			rss.start = residentKiB ();
			warmX = LeakCycles::settledXResources (x);
		}
		if (i == middle)
			rss.middle = residentKiB ();
		{
			EditorHost host (x, instance, context);
			host.run (std::chrono::milliseconds (20), [&sent] (const OutputEvents& out) {
				sent += long (out.events.size ());
			});
			host.resize (widths[size_t (i) % 3], 0);
			host.run (std::chrono::milliseconds (20), [&sent] (const OutputEvents& out) {
				sent += long (out.events.size ());
			});
			if (i == warmup)
				open = countXResources (x);
		}
		if (!context.timers.empty () || !context.fds.empty ())
			throw HostError ("the closed editor left a timer or descriptor registered");
	}
	rss.end = residentKiB ();
	const XResources endX = LeakCycles::settledXResources (x);
	std::printf ("editor cycles: %d; resident %ld KiB after %d, %ld KiB half-way, %ld KiB at the "
	             "end (%+ld KiB, bound %ld, or half of it in either half%s)\n",
	             count, rss.start, warmup, rss.middle, rss.end, rss.total (), kRssGrowthBoundKiB,
	             judgeMemory ? "" : ", not judged");
	std::printf ("X server while an editor is open: %ld clients, %ld resources\n", open.clients,
	             open.resources);
	std::printf ("X server: %ld clients, %ld resources, %ld pixmap bytes after %d; %ld clients, "
	             "%ld resources, %ld pixmap bytes at the end (slack %ld resources)\n",
	             warmX.clients, warmX.resources, warmX.pixmapBytes, warmup, endX.clients,
	             endX.resources, endX.pixmapBytes, kXResourceSlack);
	std::printf ("events from the editor: %ld\n", sent);
	const bool seen = open.resources > warmX.resources;
	const bool flat = seen && (!judgeMemory || rss.flat (kRssGrowthBoundKiB)) &&
	                  endX.clients <= warmX.clients &&
	                  endX.resources <= warmX.resources + kXResourceSlack &&
	                  endX.pixmapBytes <= warmX.pixmapBytes && sent == 0;
	XCloseDisplay (x);
	std::printf ("%s\n", flat ? "flat" : "GREW");
	return flat ? 0 : 1;
}

} // namespace

int main (int argc, char* argv[])
{
	std::setvbuf (stdout, nullptr, _IOLBF, 0);
	try
	{
		const std::vector<std::string> args (argv + 1, argv + argc);
		if (args.size () >= 2 && args[0] == "show")
			return show (args);
		if (args.size () >= 2 && args[0] == "cycles")
			return cycles (argc, argv);
		std::fprintf (stderr, "usage: brak_clapgui show MODULE [--seconds S] [--set-at T Title=value]\n"
		                      "       brak_clapgui cycles MODULE [--cycles N] [--warmup N] [--memory-by-sanitizer]\n");
		return 2;
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "brak_clapgui: %s\n", e.what ());
		return 1;
	}
}
