#pragma once

// The host's side of a plug-in window on Windows: a top-level window of our own with one
// child window filling its client area, the HWND a host hands to IPlugView::attached, and
// the IPlugFrame through which the view asks to be resized. Messages are handled only
// while pump() runs, as a host's message loop would between its other work.
#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"

#include <windows.h>

#include <chrono>

namespace BrakCompressorProVST {
namespace Host {

class HostWindow
{
public:
	// Opens the window, shown, with a client area of the given size. Throws HostError.
	HostWindow (int width, int height);
	~HostWindow ();

	HostWindow (const HostWindow&) = delete;
	HostWindow& operator= (const HostWindow&) = delete;

	// The child window the editor is attached to.
	HWND parent () const { return child; }

	// Both windows take a new client size, as when the user drags the corner.
	void resizeClient (int width, int height);

	// Dispatches this thread's messages (paint, timers, the editor's own) for a while.
	static void pump (std::chrono::milliseconds duration);

private:
	HWND topLevel {nullptr};
	HWND child {nullptr};
};

// IPlugFrame: a view's own resize request resizes the host window, then the view.
class HostWindowFrame
: public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::IPlugFrame>>
{
public:
	explicit HostWindowFrame (HostWindow& window) : window (window) {}

	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
	                                          Steinberg::ViewRect* newSize) override;

private:
	HostWindow& window;
};

} // namespace Host
} // namespace BrakCompressorProVST
