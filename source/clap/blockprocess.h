#pragma once

// One CLAP process call through the core, sample-accurately: the block is cut at every
// parameter event's time, so that a value takes effect from its own sample (the core runs
// blocks of any length and gives the same samples however a run is cut). Real-time safe.

#include "../core/processorcore.h"

#include <clap/process.h>

namespace BrakCompressorProVST {
namespace Clap {

// What the block's meters were, when the core ran at least one part of it: the largest
// peaks and drive depth of its parts and the gain reduction after its last part, which is
// what the block run at once reports.
struct BlockResult
{
	bool metered = false;
	MeterValues meters;
};

// The main input and output as 32-bit buffers (the ports offer no 64-bit samples): a
// missing port or buffer, a `data32` of NULL or no channels on either side run no audio,
// and every output buffer the host gave is then silenced. One channel is the mono path.
// Output channels beyond those both sides have are silenced.
BlockResult processBlock (ProcessorCore& core, const clap_process_t& process) noexcept;

} // namespace Clap
} // namespace BrakCompressorProVST
