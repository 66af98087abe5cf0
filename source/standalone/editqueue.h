#pragma once

// The window's edits on their way to the audio thread: (setting, plain value) pushed by the
// main thread alone and drained by the process callback alone. The core's intake then runs
// on the audio thread, as it does in the plug-in formats.

#include "core/editring.h"

#include <cstdint>

namespace BrakCompressorProVST {
namespace Standalone {

struct Edit
{
	uint32_t id = 0;
	double plain = 0.0;
};

// A few hundred mouse movements between two periods.
using EditQueue = EditRing<Edit, 512>;

} // namespace Standalone
} // namespace BrakCompressorProVST
