#include "idlerunloop.h"

#include <algorithm>

namespace BrakCompressorProVST {
namespace Lv2 {

bool IdleRunLoop::registerEventHandler (int fd, VSTGUI::IEventHandler* handler)
{
	if (fd < 0 || !handler)
		return false;
	eventHandlers.push_back ({fd, handler});
	return true;
}

bool IdleRunLoop::unregisterEventHandler (VSTGUI::IEventHandler* handler)
{
	const auto it = std::find_if (eventHandlers.begin (), eventHandlers.end (),
	                              [&] (const EventHandler& e) { return e.handler == handler; });
	if (it == eventHandlers.end ())
		return false;
	eventHandlers.erase (it);
	return true;
}

bool IdleRunLoop::registerTimer (uint64_t intervalMs, VSTGUI::ITimerHandler* handler)
{
	if (!handler)
		return false;
	const auto interval = std::chrono::milliseconds (std::max<uint64_t> (intervalMs, 1));
	timers.push_back ({handler, interval, Clock::now () + interval});
	return true;
}

bool IdleRunLoop::unregisterTimer (VSTGUI::ITimerHandler* handler)
{
	const auto it = std::find_if (timers.begin (), timers.end (),
	                              [&] (const Timer& t) { return t.handler == handler; });
	if (it == timers.end ())
		return false;
	timers.erase (it);
	return true;
}

void IdleRunLoop::idle (Clock::time_point now)
{
	// Handlers may unregister themselves or others while they run: each round works on a
	// copy and calls only those still registered. Every handler is called, ready or not:
	// VSTGUI's X connection may already hold events it read while waiting for a reply,
	// which leave the descriptor quiet, and its handler takes what is queued without
	// waiting.
	const auto events = eventHandlers;
	for (const EventHandler& e : events)
	{
		const bool stillThere =
		    std::any_of (eventHandlers.begin (), eventHandlers.end (),
		                 [&] (const EventHandler& r) { return r.handler == e.handler; });
		if (stillThere)
			e.handler->onEvent ();
	}
	std::vector<VSTGUI::ITimerHandler*> due;
	for (Timer& t : timers)
	{
		if (t.due > now)
			continue;
		due.push_back (t.handler);
		// A host that idles slowly gets one call per idle, not a burst of catch-ups.
		t.due = now + t.interval;
	}
	for (VSTGUI::ITimerHandler* handler : due)
	{
		const bool stillThere = std::any_of (timers.begin (), timers.end (),
		                                     [&] (const Timer& t) { return t.handler == handler; });
		if (stillThere)
			handler->onTimer ();
	}
}

} // namespace Lv2
} // namespace BrakCompressorProVST
