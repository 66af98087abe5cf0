#include "windowloop.h"

#include <poll.h>

namespace BrakCompressorProVST {
namespace Standalone {

namespace {

// How often the window is turned when nothing arrives: VSTGUI's timers and the meters
// (about 60 per second).
constexpr int kIdleMs = 16;

} // namespace

Ending runWindow (EndSignals& signals, JackClient& client, EditWindow& window)
{
	for (;;)
	{
		pollfd fds[3] = {{signals.signalDescriptor (), POLLIN, 0},
		                 {signals.wakeDescriptor (), POLLIN, 0},
		                 {window.descriptor (), POLLIN, 0}};
		::poll (fds, 3, kIdleMs);
		signals.drainWakeUps ();
		if (signals.takeSignal ())
			return Ending::signal;
		if (client.serverGone ())
			return Ending::serverGone;
		client.followSampleRate ();
		window.idle ();
		if (window.closed ())
			return Ending::windowClosed;
	}
}

} // namespace Standalone
} // namespace BrakCompressorProVST
