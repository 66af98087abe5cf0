#pragma once

#include "editwindow.h"
#include "endsignals.h"
#include "headlessloop.h"
#include "jackclient.h"

namespace BrakCompressorProVST {
namespace Standalone {

// With the window: its X events, VSTGUI's timers and the meters, until an ending (the
// window closed among them), following the server's sample rate meanwhile.
Ending runWindow (EndSignals& signals, JackClient& client, EditWindow& window);

} // namespace Standalone
} // namespace BrakCompressorProVST
