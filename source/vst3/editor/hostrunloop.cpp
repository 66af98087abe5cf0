// The host's run loop for VSTGUI on Linux. The SDK's editor support of the SDK sources we
// build has no such adapter of its own, so the editor brings it: every event handler and
// timer that VSTGUI registers is wrapped in the SDK's handler interfaces and registered
// with the host's IRunLoop; unregistering removes the wrapper again.
#include "hostrunloop.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platform_linux.h"
#include "vstgui/lib/platform/platformfactory.h"

#include <algorithm>
#include <vector>

namespace BrakCompressorProVST {

namespace {

using namespace Steinberg;

// Each wrapper is kept beside the host's registration of it, because VSTGUI later names only its
// own handler and the host knows only the wrapper.
class HostRunLoop final : public VSTGUI::IRunLoop, public VSTGUI::AtomicReferenceCounted
{
public:
	explicit HostRunLoop (Linux::IRunLoop* runLoop) : runLoop (runLoop) {}

	bool registerEventHandler (int fd, VSTGUI::IEventHandler* handler) override
	{
		auto wrapper = owned (new EventHandler (handler));
		// A refused wrapper is not stored, so the lists hold only what the host accepted, and our
		// reference to it goes when the local pointer does.
		if (runLoop->registerEventHandler (wrapper, fd) != kResultTrue)
			return false;
		eventHandlers.push_back (wrapper);
		return true;
	}

	bool unregisterEventHandler (VSTGUI::IEventHandler* handler) override
	{
		// The search stops at the first match, so a handler registered for two descriptors needs
		// two calls to be fully removed.
		auto it = std::find_if (eventHandlers.begin (), eventHandlers.end (),
		                        [&] (const auto& w) { return w->handler == handler; });
		if (it == eventHandlers.end ())
			return false;
		// The host lets go first, while the list's reference still keeps the wrapper alive.
		runLoop->unregisterEventHandler (*it);
		eventHandlers.erase (it);
		return true;
	}

	bool registerTimer (uint64_t intervalMs, VSTGUI::ITimerHandler* handler) override
	{
		auto wrapper = owned (new TimerHandler (handler));
		// The interval goes through unchanged, as both interfaces count in milliseconds.
		if (runLoop->registerTimer (wrapper, intervalMs) != kResultTrue)
			return false;
		timerHandlers.push_back (wrapper);
		return true;
	}

	bool unregisterTimer (VSTGUI::ITimerHandler* handler) override
	{
		auto it = std::find_if (timerHandlers.begin (), timerHandlers.end (),
		                        [&] (const auto& w) { return w->handler == handler; });
		if (it == timerHandlers.end ())
			return false;
		runLoop->unregisterTimer (*it);
		timerHandlers.erase (it);
		return true;
	}

private:
	// The descriptor is dropped on the way, since VSTGUI's onEvent takes no argument.
	struct EventHandler final : Linux::IEventHandler, FObject
	{
		explicit EventHandler (VSTGUI::IEventHandler* handler) : handler (handler) {}
		void PLUGIN_API onFDIsSet (Linux::FileDescriptor) override { handler->onEvent (); }
		// Not owned: the handler must stay alive until it is unregistered, or the host's next call
		// would reach a dead object.
		VSTGUI::IEventHandler* handler;

		// The SDK interface and FObject both bring in reference counting; this sends both to
		// FObject's one count.
		DELEGATE_REFCOUNT (FObject)
		DEFINE_INTERFACES
			DEF_INTERFACE (Linux::IEventHandler)
		END_DEFINE_INTERFACES (FObject)
	};

	struct TimerHandler final : Linux::ITimerHandler, FObject
	{
		explicit TimerHandler (VSTGUI::ITimerHandler* handler) : handler (handler) {}
		void PLUGIN_API onTimer () override { handler->onTimer (); }
		VSTGUI::ITimerHandler* handler;

		DELEGATE_REFCOUNT (FObject)
		DEFINE_INTERFACES
			DEF_INTERFACE (Linux::ITimerHandler)
		END_DEFINE_INTERFACES (FObject)
	};

	// Holds a reference, so the host's run loop outlives this adapter's use of it.
	IPtr<Linux::IRunLoop> runLoop;
	std::vector<IPtr<EventHandler>> eventHandlers;
	std::vector<IPtr<TimerHandler>> timerHandlers;
};

} // namespace

bool attachHostRunLoop (FUnknown* context)
{
	// Asks the context for the interface; the result is null when the context is null or does not
	// offer it, and the factory then keeps the run loop it had.
	FUnknownPtr<Linux::IRunLoop> runLoop (context);
	auto* linuxFactory = VSTGUI::getPlatformFactory ().asLinuxFactory ();
	if (!runLoop || !linuxFactory)
		return false;
	// Each successful call installs a new adapter with empty lists, and owned passes on its first
	// reference without adding another.
	linuxFactory->setRunLoop (VSTGUI::owned (new HostRunLoop (runLoop)));
	return true;
}

} // namespace BrakCompressorProVST
