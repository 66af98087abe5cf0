/*
 * Sleeps until a signal or a wake-up, then checks for each ending before following the sample
 * rate.
 */
#include "headlessloop.h"

namespace BrakCompressorProVST {
namespace Standalone {

Ending runHeadless (EndSignals& signals, JackClient& client)
{
	for (;;)
	{
		signals.wait (-1);
		// Drained before the client's state is read, so a later wake-up still ends the next wait.
		signals.drainWakeUps ();
		if (signals.takeSignal ())
			return Ending::signal;
		if (client.serverGone ())
			return Ending::serverGone;
		client.followSampleRate ();
	}
}

} // namespace Standalone
} // namespace BrakCompressorProVST
