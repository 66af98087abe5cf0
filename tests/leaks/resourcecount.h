#pragma once

// What the Linux leak-cycle programs measure: this process's resident memory and the
// resources the X server holds for all its clients.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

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

} // namespace LeakCycles
} // namespace BrakCompressorProVST
