#pragma once

// The CLAP extensions of the editor: gui (X11, embedded), and the timer-support and
// posix-fd-support callbacks that turn VSTGUI's run loop. Null for any other id.
namespace BrakCompressorProVST {
namespace Clap {

const void* guiExtension (const char* id);

} // namespace Clap
} // namespace BrakCompressorProVST
