#pragma once

#include "pluginterfaces/base/funknown.h"

namespace BrakCompressorProVST {

// Linux: VSTGUI's X11 windows need a run loop for their events and timers, and VST 3
// hosts offer theirs as Steinberg::Linux::IRunLoop (on the IPlugFrame). If `context`
// offers one, VSTGUI's platform factory is given an adapter to it and true is returned;
// otherwise nothing changes.
bool attachHostRunLoop (Steinberg::FUnknown* context);

} // namespace BrakCompressorProVST
