#pragma once

// What the Linux leak-cycle programs measure: this process's resident memory and the
// resources the X server holds for all its clients.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace LeakCycles {

inline long residentKiB ()
{
	std::ifstream statm ("/proc/self/statm");
	long size = 0, resident = 0;
	statm >> size >> resident;
	return resident * (sysconf (_SC_PAGESIZE) / 1024);
}

// Resident memory over the measured cycles, read at their start, half-way and at the end. A
// leak grows it in every stretch of cycles alike; a one-off step (the allocator taking on
// another arena, a cache filled once, seen on a busy machine) lands in one half only. So the
// growth counts as flat when either half stayed within half the bound: a leak that would
// exceed the bound over all the cycles exceeds half of it in both halves.
struct ResidentGrowth
{
	long start = 0, middle = 0, end = 0;

	long total () const { return end - start; }
	bool flat (long boundKiB) const
	{
		return std::min (middle - start, end - middle) <= boundKiB / 2;
	}
};

// Every resource the X server holds for all its clients (windows, pixmaps, GCs, fonts,
// cursors, pictures, ...), counted through the X-Resource extension.
struct XResources
{
	long clients = 0;
	long resources = 0;
	long pixmapBytes = 0;
};

// A client can go between the list of clients and the questions about it (VSTGUI's own
// connection ends when its last editor closes, and the server tidies up when it gets to
// it): the server then answers with an error, which Xlib's default handler turns into an
// exit. Errors are counted instead, and a count that met one is taken again.
inline int xErrorsSeen = 0;

inline int countXError (Display*, XErrorEvent*)
{
	++xErrorsSeen;
	return 0;
}

inline XResources countXResourcesOnce (Display* display)
{
	XResources total;
	int clientCount = 0;
	XResClient* clients = nullptr;
	if (!XResQueryClients (display, &clientCount, &clients))
		return total;
	total.clients = clientCount;
	for (int i = 0; i < clientCount; ++i)
	{
		const XID base = clients[i].resource_base;
		int typeCount = 0;
		XResType* types = nullptr;
		if (XResQueryClientResources (display, base, &typeCount, &types))
		{
			for (int t = 0; t < typeCount; ++t)
				total.resources += types[t].count;
			XFree (types);
		}
		unsigned long bytes = 0;
		if (XResQueryClientPixmapBytes (display, base, &bytes))
			total.pixmapBytes += static_cast<long> (bytes);
	}
	XFree (clients);
	return total;
}

inline XResources countXResources (Display* display)
{
	constexpr int kAttempts = 20;
	const auto previous = XSetErrorHandler (countXError);
	XResources total;
	for (int attempt = 0; attempt < kAttempts; ++attempt)
	{
		XSync (display, False);
		xErrorsSeen = 0;
		total = countXResourcesOnce (display);
		XSync (display, False);
		if (xErrorsSeen == 0)
			break;
		::usleep (10000);
	}
	XSetErrorHandler (previous);
	return total;
}

// The count once the server has let go of connections that closed just before (it drops a
// closed client when it next reads from it, which on a busy machine may take a moment): two
// counts 50 ms apart that agree, 2 s at the most.
inline XResources settledXResources (Display* display)
{
	XResources last = countXResources (display);
	for (int wait = 0; wait < 40; ++wait)
	{
		::usleep (50000);
		const XResources next = countXResources (display);
		if (next.clients == last.clients && next.resources == last.resources &&
		    next.pixmapBytes == last.pixmapBytes)
			return next;
		last = next;
	}
	return last;
}

} // namespace LeakCycles
} // namespace BrakCompressorProVST
