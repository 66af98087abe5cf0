/*
 * Opens a top-level X11 window over its own xcb connection, embeds a VSTGUI frame with the editor
 * panel in it, and keeps both going from idle(). The controls start from a StateRecord; after
 * that, idle() handles the window's events, serves the shared run loop and copies the JACK
 * client's latest meters to the panel. open() has to succeed before idle() has a window to serve.
 * A closed window is only flagged in wasClosed; the destructor does the tearing down.
 */
#include "editwindow.h"

#include "recordvalues.h"

#include "../editor/editorsize.h"
#include "../editor/editorstyle.h"
#include "../lv2/ui/idlerunloop.h"
#include "../lv2/ui/vstguistart.h"
#include "../parameters/parametertable.h"

#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/linux/x11platform.h"
#include "vstgui/lib/platform/platform_x11.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace BrakCompressorProVST {
namespace Standalone {

using namespace VSTGUI;

namespace {

constexpr const char* kWindowTitle = "Brakmoor 2.3";
// WM_CLASS: the instance name, then the class the desktop entry's StartupWMClass names.
constexpr char kWindowClass[] = "brakmoor2.3\0Brakmoor 2.3";

// The ICCCM's WM_SIZE_HINTS: eighteen 32-bit fields; the flags say which are set.
constexpr uint32_t kHintMinSize = 1u << 4;
constexpr uint32_t kHintMaxSize = 1u << 5;
constexpr uint32_t kHintAspect = 1u << 7;
constexpr size_t kSizeHintFields = 18;

// Asks the server for the number behind a name, creating it if need be (the 0), and waits for the
// answer. Without a reply the result is XCB_ATOM_NONE; a reply from xcb is the caller's to free.
xcb_atom_t atom (xcb_connection_t* connection, const char* name)
{
	xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply (
	    connection, xcb_intern_atom (connection, 0, uint16_t (std::strlen (name)), name), nullptr);
	const xcb_atom_t result = reply ? reply->atom : xcb_atom_t (XCB_ATOM_NONE);
	std::free (reply);
	return result;
}

} // namespace

EditWindow::EditWindow (JackClient& client, const std::string& resourceFolder) : client (client)
{
	Lv2::startVstgui (resourceFolder);
}

EditWindow::~EditWindow ()
{
	// Teardown goes from the inside out: the panel, the frame embedded in the window, the window,
	// the connection. A connection in error is still disconnected, since xcb_connect() returns an
	// object to be released even when it fails.
	panel.release ();
	if (frame)
	{
		frame->removeAll (true);
		frame->forget ();
		frame = nullptr;
	}
	if (connection)
	{
		if (window && !xcb_connection_has_error (connection))
			xcb_destroy_window (connection, window);
		xcb_disconnect (connection);
	}
}

bool EditWindow::open (const StateRecord& record, std::string& error)
{
	int screenNumber = 0;
	connection = xcb_connect (nullptr, &screenNumber);
	if (xcb_connection_has_error (connection))
	{
		error = "no X display to open the window on (DISPLAY is " +
		        std::string (std::getenv ("DISPLAY") ? std::getenv ("DISPLAY") : "unset") +
		        "); run with --no-gui to go without it";
		return false;
	}
	xcb_screen_iterator_t screens = xcb_setup_roots_iterator (xcb_get_setup (connection));
	// The display's screen number picks the root window: ":0.1" gives 1, so the loop steps once.
	for (int i = 0; i < screenNumber && screens.rem; ++i)
		xcb_screen_next (&screens);
	const xcb_screen_t* screen = screens.data;

	window = xcb_generate_id (connection);
	// xcb expects these values in the order of their mask bits: back pixel before event mask.
	// Structure events bring the resize and destroy notices that handleEvents() looks for.
	const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
	xcb_create_window (connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
	                   uint16_t (kEditorWidth), uint16_t (kEditorHeight), 0,
	                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
	                   XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
	setProperties ();
	xcb_map_window (connection, window);
	// Requests wait in a buffer until flushed; VSTGUI refers to this window over a connection of
	// its own, so they must be sent first.
	xcb_flush (connection);
	shownWidth = int (kEditorWidth);

	frame = new CFrame (CRect (0.0, 0.0, kEditorWidth, kEditorHeight), this);
	frame->setBackgroundColor (kFrameBackground);
	panel.build (*frame);
	for (int32_t i = 0; i < kSettingCount; ++i)
	{
		const uint32_t id = kParameterTable[size_t (i)].id;
		if (const auto plain = plainOfRecord (record, id))
			panel.setControlValue (id, float (*plain));
	}
	X11::FrameConfig config;
	config.runLoop = SharedPointer<IRunLoop> (&Lv2::moduleRunLoop ());
	frame->open (reinterpret_cast<void*> (uintptr_t (window)), PlatformType::kX11EmbedWindowID,
	             &config);
	// VSTGUI maps its window when an XEmbed embedder says so; this parent is ours.
	auto* x11Frame = dynamic_cast<X11::IX11Frame*> (frame->getPlatformFrame ());
	// The frame's window belongs to VSTGUI's connection. Mapping it there keeps the request behind
	// the one that created it, an order X does not promise between two connections.
	xcb_connection_t* vstguiConnection = X11::RunLoop::instance ().getXcbConnection ();
	if (x11Frame && vstguiConnection)
	{
		xcb_map_window (vstguiConnection, xcb_window_t (x11Frame->getX11WindowID ()));
		xcb_flush (vstguiConnection);
	}
	return true;
}

void EditWindow::setProperties ()
{
	const xcb_atom_t utf8 = atom (connection, "UTF8_STRING");
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
	                     XCB_ATOM_STRING, 8, uint32_t (std::strlen (kWindowTitle)), kWindowTitle);
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, atom (connection, "_NET_WM_NAME"),
	                     utf8, 8, uint32_t (std::strlen (kWindowTitle)), kWindowTitle);
	// sizeof rather than strlen: the property holds two zero-terminated strings, 11 + 1 + 12 + 1 =
	// 25 bytes, where strlen would stop after the first 11.
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
	                     XCB_ATOM_STRING, 8, uint32_t (sizeof kWindowClass), kWindowClass);
	// The window manager's close button sends WM_DELETE_WINDOW rather than killing us.
	deleteWindow = atom (connection, "WM_DELETE_WINDOW");
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, atom (connection, "WM_PROTOCOLS"),
	                     XCB_ATOM_ATOM, 32, 1, &deleteWindow);
	// From half to twice the layout's size, the layout's aspect kept (22:19 is 880:760).
	const EditorSize smallest = constrainedEditorSize (0);
	const EditorSize largest = constrainedEditorSize (1 << 20);
	std::array<uint32_t, kSizeHintFields> hints {};
	hints[0] = kHintMinSize | kHintMaxSize | kHintAspect;
	hints[5] = uint32_t (smallest.width);
	hints[6] = uint32_t (smallest.height);
	hints[7] = uint32_t (largest.width);
	hints[8] = uint32_t (largest.height);
	// Fields 11 to 14 are the smallest and the largest aspect, as width and height; the same pair
	// twice allows just one ratio.
	hints[11] = uint32_t (kEditorWidth);
	hints[12] = uint32_t (kEditorHeight);
	hints[13] = uint32_t (kEditorWidth);
	hints[14] = uint32_t (kEditorHeight);
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
	                     XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t (hints.size ()), hints.data ());
}

int EditWindow::descriptor () const
{
	return connection ? xcb_get_file_descriptor (connection) : -1;
}

void EditWindow::idle ()
{
	handleEvents ();
	Lv2::moduleRunLoop ().idle ();
	if (!frame || wasClosed)
		return;
	const MeterValues meters = client.latestMeters ();
	for (const auto& output : kMeterOutputs)
		panel.setMeter (output.id, meters.*(output.value));
}

void EditWindow::handleEvents ()
{
	if (!connection)
		return;
	while (xcb_generic_event_t* event = xcb_poll_for_event (connection))
	{
		// The top bit marks an event sent by another client, as the window manager's close request
		// is: 161 & 0x7f = 33, XCB_CLIENT_MESSAGE.
		switch (event->response_type & 0x7f)
		{
			case XCB_CONFIGURE_NOTIFY:
			{
				const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*> (event);
				if (configure->window == window && configure->width != shownWidth)
					zoomToWidth (configure->width);
				break;
			}
			case XCB_CLIENT_MESSAGE:
			{
				const auto* message = reinterpret_cast<xcb_client_message_event_t*> (event);
				if (message->window == window && message->format == 32 &&
				    message->data.data32[0] == deleteWindow)
					wasClosed = true;
				break;
			}
			case XCB_DESTROY_NOTIFY: wasClosed = true; break;
			default: break;
		}
		std::free (event);
	}
	// A connection the server closed (the window killed, the display gone) is a closed
	// window too.
	if (xcb_connection_has_error (connection))
		wasClosed = true;
}

void EditWindow::zoomToWidth (int width)
{
	// The frame zooms to the width; a window manager that ignores the aspect hint leaves a
	// border of the frame's colour below or beside it.
	const EditorSize size = constrainedEditorSize (width);
	// The width as reported is kept, not the constrained one, so that further notices with the
	// same width, such as after a move, do not zoom again.
	shownWidth = width;
	if (frame)
		frame->setZoom (size.width * kZoomPerPixelOfWidth);
}

} // namespace Standalone
} // namespace BrakCompressorProVST
