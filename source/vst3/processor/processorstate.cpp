// Saving and restoring the processor's sixteen settings as the 64-byte state record.
#include "processor.h"

#include "staterecordstream.h"

namespace BrakCompressorProVST {

using namespace Steinberg;

tresult PLUGIN_API BrakCompressorProProcessor::setState (IBStream* state)
{
	if (!state)
		return kResultFalse;

	// A missing group keeps the settings it would have set.
	StateRecord record;
	const StateGroups groups = readStateRecord (*state, record);
	if (!groups.compressor)
		return kResultFalse; // shorter than 28 bytes: nothing changes
	core.restoreState (record, groups);
	return kResultOk;
}

tresult PLUGIN_API BrakCompressorProProcessor::getState (IBStream* state)
{
	// No stream, nothing to write to: the caller's mistake, not an empty state.
	if (!state)
		return kInvalidArgument;
	writeStateRecord (*state, core.stateRecord ());
	return kResultOk;
}

} // namespace BrakCompressorProVST
