/*
 * Passes a view's resize requests to a callback and runs the event loop the view's handlers depend
 * on. Registration appends to two lists, events and timers; runFor reads them anew on each pass,
 * sleeps in poll until a descriptor is ready or the nearest timer is due, calls the descriptor
 * handlers and then the due timers. There is no locking: handlers run on the thread that called
 * runFor and may change both lists from inside a callback.
 */
#include "hostframe.h"

#include <algorithm>
#include <poll.h>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;

tresult PLUGIN_API HostFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || !newSize)
		return kInvalidArgument;
	// The callback may adjust this copy, and the view then hears the adjusted size; the caller's
	// rectangle stays as it was.
	ViewRect size = *newSize;
	if (resize && !resize (size))
		return kResultFalse;
	// As hosts do: the window has the new size, now the view hears of it.
	view->onSize (&size);
	return kResultTrue;
}

tresult PLUGIN_API HostFrame::registerEventHandler (Linux::IEventHandler* handler,
                                                    Linux::FileDescriptor fd)
{
	if (!handler || fd < 0)
		return kInvalidArgument;
	events.push_back ({handler, fd});
	return kResultTrue;
}

tresult PLUGIN_API HostFrame::unregisterEventHandler (Linux::IEventHandler* handler)
{
	const auto before = events.size ();
	// Drops each entry of this handler, so one registered for several descriptors loses them
	// together. An unchanged size means the handler was unknown.
	events.erase (std::remove_if (events.begin (), events.end (),
	                              [&] (const EventEntry& e) { return e.handler == handler; }),
	              events.end ());
	return events.size () != before ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API HostFrame::registerTimer (Linux::ITimerHandler* handler,
                                             Linux::TimerInterval milliseconds)
{
	if (!handler || milliseconds == 0)
		return kInvalidArgument;
	const std::chrono::milliseconds interval (milliseconds);
	timers.push_back ({handler, interval, Clock::now () + interval});
	return kResultTrue;
}

tresult PLUGIN_API HostFrame::unregisterTimer (Linux::ITimerHandler* handler)
{
	const auto before = timers.size ();
	timers.erase (std::remove_if (timers.begin (), timers.end (),
	                              [&] (const TimerEntry& t) { return t.handler == handler; }),
	              timers.end ());
	return timers.size () != before ? kResultTrue : kResultFalse;
}

void HostFrame::fireDueTimers ()
{
	// Handlers may register or unregister timers while running: work on a copy and
	// only fire those still registered.
	const auto now = Clock::now ();
	std::vector<IPtr<Linux::ITimerHandler>> due;
	for (auto& t : timers)
		if (t.due <= now)
		{
			due.push_back (t.handler);
			// Counted from now, so missed periods are not made up: a 10 ms timer served at 35 ms
			// is next due at 45 ms.
			t.due = now + t.interval;
		}
	for (auto& handler : due)
	{
		const bool stillRegistered =
		    std::any_of (timers.begin (), timers.end (),
		                 [&] (const TimerEntry& t) { return t.handler == handler; });
		if (stillRegistered)
			handler->onTimer ();
	}
}

void HostFrame::runFor (std::chrono::milliseconds duration, int extraFd,
                        const std::function<void ()>& extraHandler)
{
	stopRequested = false;
	const auto end = Clock::now () + duration;
	while (!stopRequested)
	{
		const auto now = Clock::now ();
		if (now >= end)
			break;
		auto wake = end;
		for (const auto& t : timers)
			wake = std::min (wake, t.due);
		// An overdue timer gives 0, because poll takes a negative timeout as waiting without
		// limit.
		const auto waitMs = std::max<long long> (
		    0, std::chrono::duration_cast<std::chrono::milliseconds> (wake - now).count ());

		// Entry i belongs to events[i] and extraFd comes last; the dispatch below relies on both.
		std::vector<pollfd> fds;
		for (const auto& e : events)
			fds.push_back ({e.fd, POLLIN, 0});
		if (extraFd >= 0)
			fds.push_back ({extraFd, POLLIN, 0});
		const int ready = ::poll (fds.data (), fds.size (), static_cast<int> (waitMs));
		if (ready > 0)
		{
			// Copy the handlers first: a handler may unregister itself or others.
			std::vector<EventEntry> snapshot = events;
			for (size_t i = 0; i < snapshot.size (); ++i)
				if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
					snapshot[i].handler->onFDIsSet (snapshot[i].fd);
			if (extraFd >= 0 && (fds.back ().revents & POLLIN) && extraHandler)
				extraHandler ();
		}
		fireDueTimers ();
	}
}

} // namespace Host
} // namespace BrakCompressorProVST
