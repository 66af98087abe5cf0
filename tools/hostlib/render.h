#pragma once

#include "audiofile.h"
#include "offlineprocessor.h"

#include <functional>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// Called after every block with the fraction of the input done so far.
using ProgressCallback = std::function<void (double fraction)>;
// Around every block: `before` may add parameter points for the block (its index counts
// from 0), `after` sees the runner, whose output values are then the block's.
struct BlockHooks
{
	std::function<void (OfflineProcessor& runner, int64_t block)> before;
	std::function<void (const OfflineProcessor& runner)> after;
};

// Runs a mono or stereo recording through the plug-in offline, in blocks of blockSize
// samples, with the given parameter values applied from the first sample on. A mono
// recording asks for mono buses; if the plug-in keeps stereo, the mono signal feeds
// both inputs. The result has as many channels as the plug-in's output bus.
// Throws HostError.
AudioData renderAudio (PluginInstance& plugin, const AudioData& input,
                       const std::vector<ParameterPoint>& settings, Steinberg::int32 blockSize,
                       const ProgressCallback& progress = {},
                       const BlockHooks& hooks = {});

} // namespace Host
} // namespace BrakCompressorProVST
