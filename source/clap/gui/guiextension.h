#pragma once

// The CLAP extensions of the editor: gui (the platform's window api, embedded), and the
// timer-support and posix-fd-support callbacks (on Windows the descriptors never come).
// Null for any other id.
namespace BrakCompressorProVST {
namespace Clap {

const void* guiExtension (const char* id);

} // namespace Clap
} // namespace BrakCompressorProVST
