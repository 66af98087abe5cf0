#pragma once

#include <clap/clap.h>

#include "vstgui/lib/cframe.h"

#include <functional>
#include <memory>

namespace BrakCompressorProVST {
namespace Clap {

// The platform's part of the CLAP editor: the window api it embeds into, opening the
// frame in the host's window, showing and hiding it, and what keeps the editor ticking
// (the host's timers, and on X11 the connection's descriptor that turns VSTGUI's run
// loop). One implementation per platform, chosen by the build: x11embedding.cpp,
// win32embedding.cpp. The editor itself (editor.cpp) knows none of them.
class EditorEmbedding
{
public:
	// Called on the main thread at every tick: the editor follows the plug-in's values.
	using Tick = std::function<void ()>;

	// The window api of this platform's editor (embedded, never floating).
	static const char* windowApi ();
	// Starts VSTGUI for the module if needed and returns the embedding; null when the host
	// lacks what this platform's editor needs.
	static std::unique_ptr<EditorEmbedding> create (const clap_host_t* host, Tick tick);

	// Unregisters whatever the embedding registered with the host.
	virtual ~EditorEmbedding () = default;

	// Opens the frame in the host's window (`parent.api` is windowApi ()).
	virtual bool open (VSTGUI::CFrame& frame, const clap_window_t& parent) = 0;
	virtual bool show (VSTGUI::CFrame& frame) = 0;
	virtual bool hide (VSTGUI::CFrame& frame) = 0;
	// The host's timer-support and posix-fd-support calls.
	virtual void onTimer (clap_id timer) = 0;
	virtual void onFd (int fd) = 0;
};

} // namespace Clap
} // namespace BrakCompressorProVST
