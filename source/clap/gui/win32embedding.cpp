// The CLAP editor's embedding on Windows: the frame as a child of the host's HWND. Win32
// messages and timers drive VSTGUI, so no run loop is turned from outside; the editor
// ticks (follows the plug-in's values, moves its meters) on the host's timer-support when
// the host offers it, as CLAP asks of a plug-in, and otherwise on a VSTGUI timer of its
// own (a Win32 timer on the host's message loop), so that a host without timer-support
// still gets a working editor.
#include "editorembedding.h"

#include "vstguisession.h"

#include "vstgui/lib/cvstguitimer.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/platform_win32.h"

#include <windows.h>

namespace BrakCompressorProVST {
namespace Clap {

using namespace VSTGUI;

namespace {

// How often the editor ticks.
constexpr uint32_t kTimerPeriodMs = 16;

const clap_host_timer_support_t* hostTimers (const clap_host_t* host)
{
	const auto* timers = host && host->get_extension
	                         ? static_cast<const clap_host_timer_support_t*> (
	                               host->get_extension (host, CLAP_EXT_TIMER_SUPPORT))
	                         : nullptr;
	return timers && timers->register_timer && timers->unregister_timer ? timers : nullptr;
}

class Win32Embedding final : public EditorEmbedding
{
public:
	Win32Embedding (const clap_host_t* host, Tick tick)
	: host (host), timers (hostTimers (host)), tick (std::move (tick))
	{
	}

	~Win32Embedding () override
	{
		if (timer != CLAP_INVALID_ID)
			timers->unregister_timer (host, timer);
		if (ownTimer)
			ownTimer->stop ();
	}

	bool open (CFrame& frame, const clap_window_t& parent) override
	{
		if (!parent.win32 || !frame.open (parent.win32, PlatformType::kHWND))
			return false;
		if (timers)
		{
			if (!timers->register_timer (host, kTimerPeriodMs, &timer))
				timer = CLAP_INVALID_ID;
		}
		if (timer == CLAP_INVALID_ID && !ownTimer)
			ownTimer = makeOwned<CVSTGUITimer> ([this] (CVSTGUITimer*) { tick (); }, kTimerPeriodMs);
		return window (frame) != nullptr;
	}

	bool show (CFrame& frame) override { return showWindow (frame, SW_SHOWNA); }

	bool hide (CFrame& frame) override { return showWindow (frame, SW_HIDE); }

	void onTimer (clap_id id) override
	{
		if (id == timer)
			tick ();
	}

	void onFd (int) override {} // no descriptors on Windows

private:
	static HWND window (CFrame& frame)
	{
		auto* win32Frame = dynamic_cast<IWin32PlatformFrame*> (frame.getPlatformFrame ());
		return win32Frame ? win32Frame->getHWND () : nullptr;
	}

	static bool showWindow (CFrame& frame, int command)
	{
		HWND hwnd = window (frame);
		if (!hwnd)
			return false;
		ShowWindow (hwnd, command);
		return true;
	}

	const clap_host_t* host;
	const clap_host_timer_support_t* timers;
	Tick tick;
	clap_id timer = CLAP_INVALID_ID;
	SharedPointer<CVSTGUITimer> ownTimer;
};

} // namespace

const char* EditorEmbedding::windowApi () { return CLAP_WINDOW_API_WIN32; }

std::unique_ptr<EditorEmbedding> EditorEmbedding::create (const clap_host_t* host, Tick tick)
{
	startVstgui ();
	return std::make_unique<Win32Embedding> (host, std::move (tick));
}

} // namespace Clap
} // namespace BrakCompressorProVST
