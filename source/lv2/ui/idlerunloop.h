#pragma once

#include "vstgui/lib/platform/linux/irunloop.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace BrakCompressorProVST {
namespace Lv2 {

// VSTGUI's run loop for an LV2 UI: LV2 hosts own the thread and call the UI's idle
// function, so nothing here waits. Each idle call reads the file descriptors VSTGUI
// registered (its X connection) without blocking and fires the timers that are due.
class IdleRunLoop final : public VSTGUI::IRunLoop, public VSTGUI::AtomicReferenceCounted
{
public:
	using Clock = std::chrono::steady_clock;

	bool registerEventHandler (int fd, VSTGUI::IEventHandler* handler) override;
	bool unregisterEventHandler (VSTGUI::IEventHandler* handler) override;
	bool registerTimer (uint64_t intervalMs, VSTGUI::ITimerHandler* handler) override;
	bool unregisterTimer (VSTGUI::ITimerHandler* handler) override;

	// One turn: every event handler (each reads without waiting), then the timers due at
	// now.
	void idle (Clock::time_point now = Clock::now ());

	size_t eventHandlerCount () const { return eventHandlers.size (); }
	size_t timerCount () const { return timers.size (); }

private:
	struct EventHandler
	{
		int fd;
		VSTGUI::IEventHandler* handler;
	};
	struct Timer
	{
		VSTGUI::ITimerHandler* handler;
		Clock::duration interval;
		Clock::time_point due;
	};

	std::vector<EventHandler> eventHandlers;
	std::vector<Timer> timers;
};

} // namespace Lv2
} // namespace BrakCompressorProVST
