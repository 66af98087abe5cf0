#pragma once

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// The host's side of a plug-in window on Linux: the IPlugFrame the view asks to resize
// itself through, and the run loop (Steinberg::Linux::IRunLoop) that VSTGUI uses for its
// timers and for the X connection's events. The loop runs only while runFor is called;
// without that (an offscreen snapshot) handlers are registered and never called.
class HostFrame
: public Steinberg::U::Implements<
      Steinberg::U::Directly<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>>
{
public:
	using ResizeCallback = std::function<bool (Steinberg::ViewRect&)>;

	// Called for each resizeView; returns whether the window took the size. Without a
	// callback every size is accepted.
	void onResize (ResizeCallback callback) { resize = std::move (callback); }

	// Dispatches file-descriptor events and timers until the time has passed or stop()
	// is called (from a handler). extraFd, when not negative, is watched too and
	// extraHandler called when it is readable (the host's own X connection).
	void runFor (std::chrono::milliseconds duration, int extraFd = -1,
	             const std::function<void ()>& extraHandler = {});
	void stop () { stopRequested = true; }

	// IPlugFrame
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
	                                          Steinberg::ViewRect* newSize) override;

	// Linux::IRunLoop
	Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
	                                                    Steinberg::Linux::FileDescriptor fd) override;
	Steinberg::tresult PLUGIN_API unregisterEventHandler (
	    Steinberg::Linux::IEventHandler* handler) override;
	Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
	                                             Steinberg::Linux::TimerInterval milliseconds) override;
	Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

private:
	using Clock = std::chrono::steady_clock;

	struct EventEntry
	{
		Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
		Steinberg::Linux::FileDescriptor fd;
	};
	struct TimerEntry
	{
		Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
		std::chrono::milliseconds interval;
		Clock::time_point due;
	};

	void fireDueTimers ();

	ResizeCallback resize;
	std::vector<EventEntry> events;
	std::vector<TimerEntry> timers;
	bool stopRequested {false};
};

} // namespace Host
} // namespace BrakCompressorProVST
