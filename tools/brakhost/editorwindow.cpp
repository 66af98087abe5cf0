/*
 * Shows a plug-in's editor in a real X11 window and runs the host side around it: window events,
 * edit notifications, optional audio playback and an optional screenshot. One loop drives it all,
 * giving the frame's run loop a short slice and then handling events, audio and the clock in turn.
 * Edits made in the editor reach PrintingComponentHandler, which prints and queues them; Playback
 * drains that queue into the processor and sends the processor's output values back to the
 * controller, where the editor's meters can pick them up.
 */
#include "editorwindow.h"

#include "editorsession.h"
#include "hostframe.h"

#include "hostlib/audiofile.h"
#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/plugininstance.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

namespace {

// How often the loop comes back to feed audio blocks and check the clock.
constexpr std::chrono::milliseconds kLoopSlice {5};
constexpr int kPlayBlockSize = 256;

// The host's end of the edits: printed for whoever drives this program, and queued for
// the processor when audio plays.
class PrintingComponentHandler
: public U::Implements<U::Directly<Vst::IComponentHandler>>
{
public:
	tresult PLUGIN_API beginEdit (Vst::ParamID id) override
	{
		std::printf ("beginEdit %u\n", id);
		// Output to a pipe is buffered in large blocks, so each line is flushed to reach a driving
		// program at once.
		std::fflush (stdout);
		return kResultOk;
	}
	tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
	{
		// 17 significant digits are enough to read back exactly the same double.
		std::printf ("performEdit %u %.17g\n", id, value);
		std::fflush (stdout);
		pending.push_back ({id, value, 0});
		return kResultOk;
	}
	tresult PLUGIN_API endEdit (Vst::ParamID id) override
	{
		std::printf ("endEdit %u\n", id);
		std::fflush (stdout);
		return kResultOk;
	}
	tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

	// Filled by performEdit () and emptied by Playback::pump (), which takes the queue by
	// reference.
	std::vector<ParameterPoint> pending;
};

// Lets unique_ptr close the connection on every way out, exceptions included. Closing it also
// makes the X server destroy the window created through it.
struct DisplayCloser
{
	void operator() (Display* display) const { XCloseDisplay (display); }
};

// The window's pixels as the X server shows them (the plug-in's child window included),
// written as PNG.
void writeScreenshot (Display* display, Window window, const std::string& path)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes (display, window, &attributes))
		throw HostError ("cannot read the window's size for the screenshot");
	// XGetImage needs a viewable window, so the window has to be mapped before this is called.
	XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (attributes.width),
	                           static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap);
	if (!image)
		throw HostError ("cannot read the window's pixels for the screenshot");
	cairo_surface_t* surface =
	    cairo_image_surface_create (CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
	unsigned char* data = cairo_image_surface_get_data (surface);
	const int stride = cairo_image_surface_get_stride (surface);
	for (int y = 0; y < attributes.height; ++y)
	{
		// Rows are found through the stride, because cairo may pad them beyond four bytes per
		// pixel. RGB24 keeps its colour in the low 24 bits, hence the mask.
		auto* row = reinterpret_cast<uint32_t*> (data + y * stride);
		for (int x = 0; x < attributes.width; ++x)
			row[x] = static_cast<uint32_t> (XGetPixel (image, x, y)) & 0xffffffu;
	}
	// Cairo has to be told that its pixels were changed behind its back before it reads them
	// again.
	cairo_surface_mark_dirty (surface);
	XDestroyImage (image);
	// The status is kept so that the surface can be freed before a failure throws.
	const cairo_status_t status = cairo_surface_write_to_png (surface, path.c_str ());
	cairo_surface_destroy (surface);
	if (status != CAIRO_STATUS_SUCCESS)
		throw HostError ("cannot write " + path);
	std::printf ("screenshot %s\n", path.c_str ());
	std::fflush (stdout);
}

// Plays a file through the processor in real time: each call processes the blocks that
// are due by the clock and passes the meter values on to the controller.
class Playback
{
public:
	// The initialisers run in member order: the audio must be loaded before settingsFor () reads
	// its rate and channel count, and the clock starts last so that loading time does not count as
	// playing time.
	Playback (PluginInstance& plugin, const std::string& path)
	: audio (readAudioFile (path)), processor (plugin, settingsFor (audio)),
	  controller (*plugin.controller ()), start (Clock::now ())
	{
	}

	// Returns false once the file has played.
	bool pump (std::vector<ParameterPoint>& edits)
	{
		const double elapsed = std::chrono::duration<double> (Clock::now () - start).count ();
		// The target is worked out from the total time elapsed, not added up call by call, so a
		// late call catches up and rounding does not build up. At 48 kHz, 12.5 ms make 600 frames
		// due, processed as blocks of 256, 256 and 88.
		const auto due = std::min<int64_t> (audio.frames (),
		                                    static_cast<int64_t> (elapsed * audio.sampleRate));
		while (position < due)
		{
			const auto n = static_cast<int32> (std::min<int64_t> (kPlayBlockSize, due - position));
			for (int32 c = 0; c < processor.inputChannels (); ++c)
			{
				// Inputs beyond the file's channels repeat its last one, so a mono file can feed
				// both sides of a stereo input.
				const auto& source =
				    audio.channels[std::min<size_t> (static_cast<size_t> (c), audio.channels.size () - 1)];
				std::copy_n (source.begin () + position, n, processor.inputChannel (c));
			}
			// Queued edits go into the first block that is due and are then cleared, so that later
			// blocks do not apply them again. When no frames are due they stay queued for the next
			// call.
			for (const auto& edit : edits)
				processor.addChange (edit);
			edits.clear ();
			processor.processBlock (n);
			// As a host relays the processor's output changes to the controller.
			for (const auto& point : processor.lastBlockOutput ())
				controller.setParamNormalized (point.id, point.value);
			position += n;
		}
		return position < audio.frames ();
	}

private:
	static ProcessSettings settingsFor (const AudioData& audio)
	{
		ProcessSettings settings;
		settings.sampleRate = audio.sampleRate;
		settings.maxBlockSize = kPlayBlockSize;
		// A file with more than two channels is processed as stereo, using its first two.
		settings.channels = audio.channels.size () == 1 ? 1 : 2;
		return settings;
	}

	AudioData audio;
	OfflineProcessor processor;
	Vst::IEditController& controller;
	Clock::time_point start;
	int64_t position {0};
};

} // namespace

// Sets everything up in a fixed order, then loops until the window is closed or the requested end
// is reached. The display is opened before the plug-in is loaded, so on the way out it is closed
// only after the session has removed its view.
int runEditorWindow (const EditorWindowOptions& options)
{
	if (options.seconds < 0.0 || options.screenshotAfterSeconds < 0.0)
		throw HostError ("times must not be negative");
	std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
	if (!display)
		throw HostError ("cannot open the X display (is DISPLAY set?)");

	const auto module = Module::load (options.bundle);
	PluginInstance plugin (module);
	EditorSession session (plugin, options.sets, options.params);
	auto handler = owned (new PrintingComponentHandler);
	session.controller ().setComponentHandler (handler);

	ViewRect size;
	// A view that gives no usable size still gets a window, of 880 by 760.
	if (session.view ().getSize (&size) != kResultOk || size.getWidth () <= 0 ||
	    size.getHeight () <= 0)
		size = ViewRect (0, 0, 880, 760);
	Display* x = display.get ();
	const int screen = DefaultScreen (x);
	const Window window = XCreateSimpleWindow (
	    x, RootWindow (x, screen), 0, 0, static_cast<unsigned> (size.getWidth ()),
	    static_cast<unsigned> (size.getHeight ()), 0, BlackPixel (x, screen), BlackPixel (x, screen));
	XStoreName (x, window, "Brakmoor 2.3 (brakhost)");
	// By registering for WM_DELETE_WINDOW the program gets a message when the user closes the
	// window, instead of having its connection cut by the window manager.
	Atom deleteWindow = XInternAtom (x, "WM_DELETE_WINDOW", False);
	XSetWMProtocols (x, window, &deleteWindow, 1);
	XSelectInput (x, window, StructureNotifyMask);
	XMapWindow (x, window);
	// Xlib buffers requests. Waiting for the server here makes sure that the window exists before
	// the view is handed its ID, even if the plug-in talks to X over a connection of its own.
	XSync (x, False);

	// Installed before attach () so that a size the view asks for while opening is already
	// honoured.
	session.frame ().onResize ([&] (ViewRect& r) {
		XResizeWindow (x, window, static_cast<unsigned> (r.getWidth ()),
		               static_cast<unsigned> (r.getHeight ()));
		XFlush (x);
		return true;
	});
	session.attach (reinterpret_cast<void*> (window));
	// An XEmbed embedder maps the client window it was given.
	Window root = 0, parent = 0, *children = nullptr;
	unsigned childCount = 0;
	if (XQueryTree (x, window, &root, &parent, &children, &childCount))
	{
		for (unsigned i = 0; i < childCount; ++i)
			XMapWindow (x, children[i]);
		if (children)
			XFree (children);
	}
	XSync (x, False);
	std::printf ("window 0x%lx %dx%d\n", window, size.getWidth (), size.getHeight ());
	std::fflush (stdout);

	std::optional<Playback> playback;
	if (!options.play.empty ())
		playback.emplace (plugin, options.play);

	// Both time limits count from here, after the editor has opened and the audio file has loaded.
	const auto start = Clock::now ();
	const auto elapsed = [&] { return std::chrono::duration<double> (Clock::now () - start).count (); };
	// Starts as true when no picture was asked for, which turns off the screenshot branch in the
	// loop.
	bool screenshotTaken = options.screenshot.empty ();
	bool closed = false;
	const auto handleHostEvents = [&] {
		while (XPending (x))
		{
			XEvent event;
			XNextEvent (x, &event);
			if (event.type == ClientMessage &&
			    static_cast<Atom> (event.xclient.data.l[0]) == deleteWindow)
				closed = true;
			else if (event.type == ConfigureNotify && event.xconfigure.window == window)
			{
				// The user resized the window: the view chooses a size, then takes it.
				ViewRect wanted (0, 0, event.xconfigure.width, event.xconfigure.height);
				ViewRect current;
				session.view ().getSize (&current);
				// A resize made through onResize comes back as a ConfigureNotify as well. Its
				// width then matches the view's own, and the check keeps the two from answering
				// each other endlessly.
				if (wanted.getWidth () != current.getWidth () &&
				    session.view ().checkSizeConstraint (&wanted) == kResultTrue)
					session.view ().onSize (&wanted);
			}
		}
	};

	while (!closed)
	{
		session.frame ().runFor (kLoopSlice, ConnectionNumber (x), handleHostEvents);
		// Called again after the slice because Xlib may already have read events into its own
		// queue during other calls, and the connection then shows nothing new to wake the run
		// loop.
		handleHostEvents ();
		// Once the file has played, playback is dropped and the window stays open without audio.
		if (playback && !playback->pump (handler->pending))
			playback.reset ();
		if (!screenshotTaken && elapsed () >= options.screenshotAfterSeconds)
		{
			writeScreenshot (x, window, options.screenshot);
			screenshotTaken = true;
		}
		// A positive seconds alone decides the end. With 0, the loop ends after the screenshot if
		// one was requested, and otherwise only when the window is closed.
		if (options.seconds > 0.0 ? elapsed () >= options.seconds
		                          : (!options.screenshot.empty () && screenshotTaken))
			break;
	}
	// The handler is released before the session and the plug-in, so the controller is made to let
	// go of it first.
	session.controller ().setComponentHandler (nullptr);
	return 0;
}

} // namespace Host
} // namespace BrakCompressorProVST
