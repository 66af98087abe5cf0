#pragma once

#include <string>

namespace BrakCompressorProVST {
namespace Lv2 {

class IdleRunLoop;

// VSTGUI for the UI module, started once, at the first UI's opening, with the bundle as
// its resource folder (the background picture lies beside the module), and stopped when
// the module unloads. The one run loop that every open UI's idle call turns: VSTGUI keeps
// a single X connection per module, whichever window its events are for.
void startVstgui (const std::string& bundlePath);
IdleRunLoop& moduleRunLoop ();

} // namespace Lv2
} // namespace BrakCompressorProVST
