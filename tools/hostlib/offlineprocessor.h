#pragma once

#include "plugininstance.h"

#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <map>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct ParameterPoint
{
	Steinberg::Vst::ParamID id {0};
	Steinberg::Vst::ParamValue value {0.0};
	Steinberg::int32 sampleOffset {0};
};

struct ProcessSettings
{
	double sampleRate {44100.0};
	Steinberg::int32 maxBlockSize {512};
	Steinberg::int32 channels {2}; // asked for on both main buses: 1 mono, 2 stereo
};

// Runs a plug-in instance offline, block by block, in 32-bit float. The constructor does
// what a host does before the first block (bus arrangements, setupProcessing, bus and
// processor activation, setProcessing); the destructor undoes it. Buffers, parameter
// queues and the process data are the SDK's hosting classes and are prepared once, so
// a block allocates nothing on the host side.
class OfflineProcessor
{
public:
	// Throws HostError when the plug-in refuses 32-bit float or the setup.
	OfflineProcessor (PluginInstance& plugin, const ProcessSettings& settings);
	~OfflineProcessor ();

	OfflineProcessor (const OfflineProcessor&) = delete;
	OfflineProcessor& operator= (const OfflineProcessor&) = delete;

	// Channel counts of the main buses after negotiation (0 when a bus is missing).
	Steinberg::int32 inputChannels () const;
	Steinberg::int32 outputChannels () const;
	Steinberg::Vst::Sample32* inputChannel (Steinberg::int32 channel);
	Steinberg::Vst::Sample32* outputChannel (Steinberg::int32 channel);

	// Points for the next block; cleared after it.
	void addChange (const ParameterPoint& point);

	// One block of numSamples (at most the maximum block size) from the input buffers
	// to the output buffers; output parameter changes are collected afterwards.
	Steinberg::tresult processBlock (Steinberg::int32 numSamples);

	// Last value of every output parameter the plug-in reported so far, and the
	// points of the last block.
	const std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>& outputValues () const
	{
		return latestOutput;
	}
	const std::vector<ParameterPoint>& lastBlockOutput () const { return blockOutput; }

	// For callers that shape unusual blocks themselves (tests): the process data with
	// its input and output change lists wired in.
	Steinberg::Vst::HostProcessData& processData () { return data; }
	Steinberg::Vst::ParameterChanges& inputChanges () { return inChanges; }
	Steinberg::Vst::ParameterChanges& outputChanges () { return outChanges; }
	const ProcessSettings& settings () const { return setup; }

private:
	void collectOutput ();

	PluginInstance& plugin;
	ProcessSettings setup;
	Steinberg::Vst::HostProcessData data;
	Steinberg::Vst::ParameterChanges inChanges;
	Steinberg::Vst::ParameterChanges outChanges;
	Steinberg::Vst::ProcessContext context {};
	std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> latestOutput;
	std::vector<ParameterPoint> blockOutput;
	bool active {false};
	bool processing {false};
};

} // namespace Host
} // namespace BrakCompressorProVST
