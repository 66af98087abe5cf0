// Asks a top-level window to close as a window manager's close button does: a
// WM_DELETE_WINDOW client message (ICCCM 4.2.8.1), sent only when the window lists that
// protocol in WM_PROTOCOLS. Exit status 0 when sent, 1 when the window does not take it,
// 2 on an error.
//   brak_wmclose WINDOW_ID
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype (&std::free)>;

xcb_atom_t atom (xcb_connection_t* connection, const char* name)
{
	Reply<xcb_intern_atom_reply_t> reply (
	    xcb_intern_atom_reply (connection,
	                           xcb_intern_atom (connection, 0, uint16_t (std::strlen (name)), name),
	                           nullptr),
	    &std::free);
	return reply ? reply->atom : XCB_ATOM_NONE;
}

bool listsProtocol (xcb_connection_t* connection, xcb_window_t window, xcb_atom_t protocols,
                    xcb_atom_t wanted)
{
	Reply<xcb_get_property_reply_t> reply (
	    xcb_get_property_reply (connection,
	                            xcb_get_property (connection, 0, window, protocols, XCB_ATOM_ATOM,
	                                              0, 64),
	                            nullptr),
	    &std::free);
	if (!reply || reply->format != 32)
		return false;
	const auto* atoms = static_cast<const xcb_atom_t*> (xcb_get_property_value (reply.get ()));
	const int count = xcb_get_property_value_length (reply.get ()) / 4;
	for (int i = 0; i < count; ++i)
		if (atoms[i] == wanted)
			return true;
	return false;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: brak_wmclose WINDOW_ID\n");
		return 2;
	}
	const xcb_window_t window = xcb_window_t (std::stoul (argv[1], nullptr, 0));
	xcb_connection_t* connection = xcb_connect (nullptr, nullptr);
	if (xcb_connection_has_error (connection))
	{
		std::fprintf (stderr, "brak_wmclose: cannot open the display\n");
		xcb_disconnect (connection);
		return 2;
	}
	const xcb_atom_t protocols = atom (connection, "WM_PROTOCOLS");
	const xcb_atom_t deleteWindow = atom (connection, "WM_DELETE_WINDOW");
	if (!listsProtocol (connection, window, protocols, deleteWindow))
	{
		std::fprintf (stderr, "brak_wmclose: window 0x%x does not take WM_DELETE_WINDOW\n", window);
		xcb_disconnect (connection);
		return 1;
	}
	xcb_client_message_event_t message {};
	message.response_type = XCB_CLIENT_MESSAGE;
	message.format = 32;
	message.window = window;
	message.type = protocols;
	message.data.data32[0] = deleteWindow;
	message.data.data32[1] = XCB_CURRENT_TIME;
	// Checked, so that the server has taken the message before the connection closes: a
	// flush and an immediate disconnect lost it now and then (seen under Xvfb).
	xcb_generic_error_t* error = xcb_request_check (
	    connection, xcb_send_event_checked (connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
	                                        reinterpret_cast<const char*> (&message)));
	const int status = error ? 2 : 0;
	if (error)
		std::fprintf (stderr, "brak_wmclose: the server refused the message (error %d)\n",
		              int (error->error_code));
	std::free (error);
	xcb_disconnect (connection);
	return status;
}
