#pragma once

#include "endsignals.h"
#include "jackclient.h"

namespace BrakCompressorProVST {
namespace Standalone {

// Why the application stops.
enum class Ending
{
	signal,     // SIGINT or SIGTERM
	serverGone, // the JACK server went away
	windowClosed,
};

// Without a window: waits for an ending, following the server's sample rate meanwhile.
Ending runHeadless (EndSignals& signals, JackClient& client);

} // namespace Standalone
} // namespace BrakCompressorProVST
