/*
 * Renders a whole recording offline through a plug-in, block by block. The input is checked first,
 * then an OfflineProcessor is set up and asked for its bus widths, and the settings are queued
 * before any audio runs. Each block fills the input buffers, processes and copies the result out,
 * with the hooks called around the processing. The buses, not the file, decide the output's
 * channel count, so the input is adapted to them.
 */
#include "render.h"

#include "hosterror.h"

#include <algorithm>
#include <cstring>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

AudioData renderAudio (PluginInstance& plugin, const AudioData& input,
                       const std::vector<ParameterPoint>& settings, int32 blockSize,
                       const ProgressCallback& progress, const BlockHooks& hooks)
{
	const auto fileChannels = static_cast<int32> (input.channels.size ());
	if (fileChannels < 1 || fileChannels > 2)
		throw HostError ("only mono or stereo audio can be rendered, not " +
		                 std::to_string (fileChannels) + " channels");
	if (blockSize < 1)
		throw HostError ("the block size must be at least 1 sample");

	ProcessSettings processSettings;
	processSettings.sampleRate = input.sampleRate;
	processSettings.maxBlockSize = blockSize;
	processSettings.channels = fileChannels;
	OfflineProcessor runner (plugin, processSettings);

	const int32 busIn = runner.inputChannels ();
	const int32 busOut = runner.outputChannels ();
	if (busOut < 1)
		throw HostError ("the plug-in has no audio output");

	AudioData output;
	output.sampleRate = input.sampleRate;
	const int64 frames = input.frames ();
	// Sized up front so that each block is copied straight to its place. An empty input skips the
	// loop and returns channels of no samples, without a hook or progress call.
	output.channels.assign (static_cast<size_t> (busOut),
	                        std::vector<float> (static_cast<size_t> (frames)));

	for (const auto& point : settings)
		runner.addChange ({point.id, point.value, 0});

	for (int64 start = 0; start < frames; start += blockSize)
	{
		// The last block may be short: 1000 frames in blocks of 512 give 512, then 488.
		const auto count = static_cast<int32> (std::min<int64> (blockSize, frames - start));
		const auto offset = static_cast<size_t> (start);
		for (int32 c = 0; c < busIn; ++c)
		{
			Sample32* dest = runner.inputChannel (c);
			if (fileChannels == 2 && busIn == 1)
			{
				// A plug-in that insists on mono gets the mid signal.
				for (int32 i = 0; i < count; ++i)
					dest[i] = 0.5f * (input.channels[0][offset + size_t (i)] +
					                  input.channels[1][offset + size_t (i)]);
			}
			else
			{
				// Bus channels beyond the file's repeat its last one: for mono, min (1, 0) is 0,
				// so a second input also reads channel 0.
				const auto& source = input.channels[static_cast<size_t> (std::min (c, fileChannels - 1))];
				std::memcpy (dest, source.data () + offset, sizeof (float) * size_t (count));
			}
		}
		// start is a multiple of blockSize, so the division gives the exact block index.
		if (hooks.before)
			hooks.before (runner, start / blockSize);
		if (runner.processBlock (count) != kResultOk)
			throw HostError ("the plug-in failed to process a block at sample " +
			                 std::to_string (start));
		for (int32 c = 0; c < busOut; ++c)
			std::memcpy (output.channels[static_cast<size_t> (c)].data () + offset,
			             runner.outputChannel (c), sizeof (float) * size_t (count));
		if (hooks.after)
			hooks.after (runner);
		if (progress)
			progress (double (start + count) / double (frames));
	}
	return output;
}

} // namespace Host
} // namespace BrakCompressorProVST
