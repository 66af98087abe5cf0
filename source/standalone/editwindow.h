#pragma once

// The editor in a top-level X11 window of its own, titled "Brakmoor 2.3": the same
// EditorPanel as every plug-in format, in a VSTGUI frame embedded in a window the
// application makes (window managers resize it from half to twice its size with the aspect
// kept; the frame zooms to match). There is no host: an edit goes to the JACK client,
// which hands it to the core at its next period. Closing the window (the window manager's
// close, or the X connection lost) asks the application to end.

#include "jackclient.h"

#include "../editor/editoredits.h"
#include "../editor/editorpanel.h"

#include "vstgui/lib/cframe.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace BrakCompressorProVST {
namespace Standalone {

class EditWindow final : public EditorEdits, public VSTGUI::VSTGUIEditorInterface
{
public:
	// `resourceFolder` holds background.png. The window is not open until open() says so.
	EditWindow (JackClient& client, const std::string& resourceFolder);
	~EditWindow () override;
	EditWindow (const EditWindow&) = delete;
	EditWindow& operator= (const EditWindow&) = delete;

	// Opens the window on $DISPLAY showing `record`'s settings. False with `error` when no
	// display can be reached.
	bool open (const StateRecord& record, std::string& error);

	// The window's own X connection, to wait on.
	int descriptor () const;
	// Handles what its connection brought, turns VSTGUI's run loop and feeds the meters.
	void idle ();
	bool closed () const { return wasClosed; }

	// EditorEdits
	void beginPlainEdit (uint32_t) override {}
	void performPlainEdit (uint32_t id, float plain) override { client.edit (id, plain); }
	void endPlainEdit (uint32_t) override {}

private:
	void handleEvents ();
	void zoomToWidth (int width);
	void setProperties ();

	JackClient& client;
	EditorPanel panel {*this};
	xcb_connection_t* connection = nullptr;
	xcb_window_t window = 0;
	xcb_atom_t deleteWindow = 0;
	int shownWidth = 0;
	bool wasClosed = false;
};

} // namespace Standalone
} // namespace BrakCompressorProVST
