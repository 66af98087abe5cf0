/*
 * Runs one host process call through the core in parts, so that parameter changes land on their
 * own samples. processBlock moves two cursors together, one over the frames and one over the event
 * list: each turn applies the events now due, then runs the core up to the time of the next one.
 * The meters of the parts are folded into one result as they come. Output channels the core was
 * not given are cleared once the loop is over.
 */
#include "blockprocess.h"

#include "eventintake.h"
#include "../dsp/flushdenormals.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace BrakCompressorProVST {
namespace Clap {

namespace {

constexpr uint32_t kChannels = 2; // the ports are stereo
constexpr uint32_t kLongestPart = uint32_t (std::numeric_limits<int32_t>::max ());

void mergeMeters (BlockResult& result, const MeterValues& part)
{
	// The first part is copied whole, so the result never depends on what a fresh MeterValues
	// holds.
	if (!result.metered)
	{
		result.metered = true;
		result.meters = part;
		return;
	}
	MeterValues& m = result.meters;
	m.gainReduction = part.gainReduction; // the envelope after the last sample
	m.drive = std::max (m.drive, part.drive);
	m.inputLeft = std::max (m.inputLeft, part.inputLeft);
	m.inputRight = std::max (m.inputRight, part.inputRight);
	m.outputLeft = std::max (m.outputLeft, part.outputLeft);
	m.outputRight = std::max (m.outputRight, part.outputRight);
}

// Clears from the start of each buffer over the whole block. A channel with neither a 32-bit nor a
// 64-bit buffer is passed over.
void silence (const clap_audio_buffer_t& buffer, uint32_t fromChannel, uint32_t frames)
{
	for (uint32_t c = fromChannel; c < buffer.channel_count; ++c)
	{
		if (buffer.data32 && buffer.data32[c])
			std::memset (buffer.data32[c], 0, sizeof (float) * frames);
		else if (buffer.data64 && buffer.data64[c])
			std::memset (buffer.data64[c], 0, sizeof (double) * frames);
	}
}

// All or nothing: a NULL in either of the first two channels gives 0. Six channels count as 2, and
// a NULL in the third does not matter.
uint32_t usableChannels (const clap_audio_buffer_t& buffer)
{
	if (!buffer.data32)
		return 0;
	const uint32_t count = std::min (buffer.channel_count, kChannels);
	for (uint32_t c = 0; c < count; ++c)
		if (!buffer.data32[c])
			return 0;
	return count;
}

} // namespace

BlockResult processBlock (ProcessorCore& core, const clap_process_t& process) noexcept
{
	// the intake too runs with denormals flushed, as the core's block does
	const ScopedFlushDenormals flushDenormals;
	BlockResult result;
	const uint32_t frames = process.frames_count;

	const clap_audio_buffer_t* input =
	    process.audio_inputs_count >= 1 ? process.audio_inputs : nullptr;
	const clap_audio_buffer_t* output =
	    process.audio_outputs_count >= 1 ? process.audio_outputs : nullptr;
	uint32_t channels = 0;
	if (input && output)
		channels = std::min (usableChannels (*input), usableChannels (*output));

	const clap_input_events_t* events = process.in_events;
	const uint32_t eventCount = events && events->size && events->get ? events->size (events) : 0;
	uint32_t nextEvent = 0;
	uint32_t done = 0;
	// With no frames the loop still turns once if there are events, so a block without audio loses
	// no parameter change.
	while (done < frames || nextEvent < eventCount)
	{
		// the events due at this sample (a time behind us or past the block counts as now);
		// the core counts samples in int32
		uint32_t partEnd = frames - done > kLongestPart ? done + kLongestPart : frames;
		while (nextEvent < eventCount)
		{
			const clap_event_header_t* event = events->get (events, nextEvent);
			// With 512 frames and events at 0, 100, 100 and 600, the first turn applies the one at
			// 0 and runs samples 0 to 99. The second applies the other three and runs 100 to 511.
			// Only a time beyond `done` cuts, so each part has at least one frame.
			if (event && event->time > done && event->time < frames)
			{
				partEnd = std::min (partEnd, event->time);
				break;
			}
			if (event)
				applyEvent (core, *event);
			++nextEvent;
		}
		if (done >= frames)
			break;

		const float* in[kChannels] = {};
		float* out[kChannels] = {};
		for (uint32_t c = 0; c < channels; ++c)
		{
			in[c] = input->data32[c] + done;
			out[c] = output->data32[c] + done;
		}
		AudioBlock block;
		block.inputs = in;
		block.outputs = out;
		block.channels = int32_t (channels);
		block.frames = int32_t (partEnd - done);
		MeterValues meters;
		// Without usable channels the core is not run, yet the turns go on, so the events still
		// reach it in order.
		if (channels > 0 && core.process (block, meters) != BlockOutcome::skipped)
			mergeMeters (result, meters);
		done = partEnd;
	}

	if (output)
		for (uint32_t p = 0; p < process.audio_outputs_count; ++p)
			silence (process.audio_outputs[p], p == 0 ? channels : 0, frames);
	return result;
}

} // namespace Clap
} // namespace BrakCompressorProVST
