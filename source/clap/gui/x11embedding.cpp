// The CLAP editor's embedding on Linux: the frame in the host's X11 window, VSTGUI's run
// loop (the LV2 UI's idle run loop) turned by the host's timer and by the X connection's
// descriptor (timer-support, posix-fd-support); a host without either gets no editor.
#include "editorembedding.h"

#include "vstguisession.h"
#include "x11runloop.h"
#include "../../lv2/ui/idlerunloop.h"

#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/linux/x11platform.h"
#include "vstgui/lib/platform/platform_x11.h"

#include <xcb/xcb.h>


namespace BrakCompressorProVST {
namespace Clap {

using namespace VSTGUI;

namespace {

// How often VSTGUI's timers are turned and the editor ticks.
constexpr uint32_t kTimerPeriodMs = 16;

template <typename T>
const T* hostExtension (const clap_host_t* host, const char* id)
{
	return host && host->get_extension ? static_cast<const T*> (host->get_extension (host, id))
	                                   : nullptr;
}

class X11Embedding final : public EditorEmbedding
{
public:
	X11Embedding (const clap_host_t* host, const clap_host_timer_support_t& timers,
	              const clap_host_posix_fd_support_t& fds, Tick tick)
	: host (host), timers (timers), fds (fds), tick (std::move (tick))
	{
	}

	~X11Embedding () override
	{
		if (timer != CLAP_INVALID_ID)
			timers.unregister_timer (host, timer);
		if (fd >= 0)
			fds.unregister_fd (host, fd);
	}

	bool open (CFrame& frame, const clap_window_t& parent) override
	{
		if (!parent.x11)
			return false;
		X11::FrameConfig config;
		config.runLoop = SharedPointer<IRunLoop> (&moduleRunLoop ());
		if (!frame.open (reinterpret_cast<void*> (parent.x11), PlatformType::kX11EmbedWindowID, &config))
			return false;
		if (timer == CLAP_INVALID_ID && !timers.register_timer (host, kTimerPeriodMs, &timer))
			timer = CLAP_INVALID_ID;
		xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
		if (fd < 0 && connection)
		{
			fd = xcb_get_file_descriptor (connection);
			if (fd >= 0 && !fds.register_fd (host, fd, CLAP_POSIX_FD_READ))
				fd = -1;
		}
		return window (frame) != 0;
	}

	bool show (CFrame& frame) override
	{
		// VSTGUI maps its window when an XEmbed embedder says so; CLAP hosts hand a plain
		// parent and expect the editor to show itself.
		return map (frame, true);
	}

	bool hide (CFrame& frame) override { return map (frame, false); }

	void onTimer (clap_id id) override
	{
		if (id != timer)
			return;
		moduleRunLoop ().idle ();
		tick ();
	}

	void onFd (int id) override
	{
		if (id == fd)
			moduleRunLoop ().idle ();
	}

private:
	static unsigned long window (CFrame& frame)
	{
		auto* x11Frame = dynamic_cast<X11::IX11Frame*> (frame.getPlatformFrame ());
		return x11Frame ? x11Frame->getX11WindowID () : 0;
	}

	static bool map (CFrame& frame, bool mapped)
	{
		const unsigned long id = window (frame);
		xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
		if (!id || !connection)
			return false;
		if (mapped)
			xcb_map_window (connection, static_cast<xcb_window_t> (id));
		else
			xcb_unmap_window (connection, static_cast<xcb_window_t> (id));
		xcb_flush (connection);
		return true;
	}

	const clap_host_t* host;
	const clap_host_timer_support_t& timers;
	const clap_host_posix_fd_support_t& fds;
	Tick tick;
	clap_id timer = CLAP_INVALID_ID;
	int fd = -1;
};

} // namespace

const char* EditorEmbedding::windowApi () { return CLAP_WINDOW_API_X11; }

std::unique_ptr<EditorEmbedding> EditorEmbedding::create (const clap_host_t* host, Tick tick)
{
	const auto* timers = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
	const auto* fds = hostExtension<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);
	if (!timers || !timers->register_timer || !timers->unregister_timer || !fds ||
	    !fds->register_fd || !fds->unregister_fd)
		return nullptr;
	startVstgui ();
	return std::make_unique<X11Embedding> (host, *timers, *fds, std::move (tick));
}

} // namespace Clap
} // namespace BrakCompressorProVST
