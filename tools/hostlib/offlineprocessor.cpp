/*
 * Drives one plug-in through offline processing in blocks of 32-bit float audio. The constructor
 * takes it through the VST 3 sequence of bus layout, processing setup, bus activation, buffers,
 * activation and start, and the destructor stops it in reverse. For each block the caller fills
 * the input channels, queues parameter changes and calls processBlock, then reads the output
 * channels and the parameter values the plug-in sent back. The buffers, both change queues and the
 * transport position are reused from block to block.
 */
#include "offlineprocessor.h"

#include "hosterror.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Enough queues for any plug-in's parameters in one block without growing on the way.
constexpr int32 kReservedQueues = 256;

// Any count other than 1 asks for stereo.
SpeakerArrangement arrangementFor (int32 channels)
{
	return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

int32 busCount (IComponent& component, BusDirection direction)
{
	return component.getBusCount (kAudio, direction);
}

} // namespace

OfflineProcessor::OfflineProcessor (PluginInstance& instance, const ProcessSettings& settings)
: plugin (instance), setup (settings), inChanges (kReservedQueues), outChanges (kReservedQueues)
{
	// processBlock also relies on this: its clamp to 0..maxBlockSize needs an upper bound that is
	// not below zero.
	if (setup.maxBlockSize < 1)
		throw HostError ("the block size must be at least 1 sample");
	IComponent& component = plugin.component ();
	IAudioProcessor& processor = plugin.processor ();

	if (processor.canProcessSampleSize (kSample32) != kResultTrue)
		throw HostError ("the plug-in does not process 32-bit float samples");

	// Ask for the file's layout on the main buses; a plug-in that refuses keeps its own
	// and the caller maps channels to it.
	const int32 inputs = busCount (component, kInput);
	const int32 outputs = busCount (component, kOutput);
	// setBusArrangements takes the layouts of all buses at once, so the current ones are read
	// first and only the main bus is replaced. Side-chain and other extra buses are offered back
	// what they reported.
	std::vector<SpeakerArrangement> inArr (static_cast<size_t> (inputs));
	std::vector<SpeakerArrangement> outArr (static_cast<size_t> (outputs));
	for (int32 i = 0; i < inputs; ++i)
		processor.getBusArrangement (kInput, i, inArr[static_cast<size_t> (i)]);
	for (int32 i = 0; i < outputs; ++i)
		processor.getBusArrangement (kOutput, i, outArr[static_cast<size_t> (i)]);
	if (inputs > 0)
		inArr[0] = arrangementFor (setup.channels);
	if (outputs > 0)
		outArr[0] = arrangementFor (setup.channels);
	processor.setBusArrangements (inArr.data (), inputs, outArr.data (), outputs);

	ProcessSetup processSetup {kOffline, kSample32, setup.maxBlockSize, setup.sampleRate};
	if (processor.setupProcessing (processSetup) != kResultOk)
		throw HostError ("the plug-in refused the processing setup");

	if (inputs > 0)
		component.activateBus (kAudio, kInput, 0, true);
	if (outputs > 0)
		component.activateBus (kAudio, kOutput, 0, true);

	// Has to follow the layout request, because the buffers are sized from the channel counts the
	// component's buses have by now.
	if (!data.prepare (component, setup.maxBlockSize, kSample32))
		throw HostError ("could not prepare the audio buffers");
	data.processMode = kOffline;
	// These point at members of this object, as processContext does below, so they hold only while
	// it stays at the same address.
	data.inputParameterChanges = &inChanges;
	data.outputParameterChanges = &outChanges;

	// The flags tell the plug-in which fields it may read: here a fixed 120 BPM in 4/4.
	context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
	context.sampleRate = setup.sampleRate;
	context.tempo = 120.0;
	context.timeSigNumerator = 4;
	context.timeSigDenominator = 4;
	data.processContext = &context;

	if (component.setActive (true) != kResultOk)
		throw HostError ("the plug-in refused to activate");
	active = true;
	// Not every plug-in implements setProcessing; kNotImplemented is fine.
	const tresult started = processor.setProcessing (true);
	if (started != kResultOk && started != kNotImplemented)
		throw HostError ("the plug-in refused to start processing");
	processing = true;
	blockOutput.reserve (kReservedQueues);
}

OfflineProcessor::~OfflineProcessor ()
{
	if (processing)
		plugin.processor ().setProcessing (false);
	if (active)
		plugin.component ().setActive (false);
	data.unprepare ();
}

// This is the plug-in's own count, which can differ from the one asked for, so callers should map
// channels by it.
int32 OfflineProcessor::inputChannels () const
{
	return data.numInputs > 0 ? data.inputs[0].numChannels : 0;
}

int32 OfflineProcessor::outputChannels () const
{
	return data.numOutputs > 0 ? data.outputs[0].numChannels : 0;
}

// The buffer has room for maxBlockSize samples; a channel outside the main bus gives null.
Sample32* OfflineProcessor::inputChannel (int32 channel)
{
	if (channel < 0 || channel >= inputChannels ())
		return nullptr;
	return data.inputs[0].channelBuffers32[channel];
}

Sample32* OfflineProcessor::outputChannel (int32 channel)
{
	if (channel < 0 || channel >= outputChannels ())
		return nullptr;
	return data.outputs[0].channelBuffers32[channel];
}

// Points with the same id share one queue, since addParameterData returns the existing one. They
// stay queued until the next processBlock has consumed them.
void OfflineProcessor::addChange (const ParameterPoint& point)
{
	int32 index = 0;
	if (IParamValueQueue* queue = inChanges.addParameterData (point.id, index))
		queue->addPoint (point.sampleOffset, point.value, index);
}

tresult OfflineProcessor::processBlock (int32 numSamples)
{
	// With a maximum of 512, a request for 600 processes 512 samples and moves the position by
	// 512, so longer audio has to be split by the caller.
	data.numSamples = std::clamp (numSamples, 0, setup.maxBlockSize);
	// A set bit would declare that channel silent and let the plug-in skip its samples, so the
	// flags are cleared before each call.
	for (int32 bus = 0; bus < data.numInputs; ++bus)
		data.inputs[bus].silenceFlags = 0;
	outChanges.clearQueue ();
	const tresult result = plugin.processor ().process (data);
	// Cleared after the call, so that each change reaches one block only. The output queue is
	// cleared before it instead, so that the plug-in starts with an empty one.
	inChanges.clearQueue ();
	collectOutput ();
	context.projectTimeSamples += data.numSamples;
	context.continousTimeSamples += data.numSamples;
	return result;
}

// blockOutput holds the points of the last block only, while latestOutput keeps the value of each
// parameter across blocks. Several points for one id overwrite each other there, so the last one
// read stays.
void OfflineProcessor::collectOutput ()
{
	blockOutput.clear ();
	const int32 queues = outChanges.getParameterCount ();
	for (int32 q = 0; q < queues; ++q)
	{
		IParamValueQueue* queue = outChanges.getParameterData (q);
		if (!queue)
			continue;
		const int32 points = queue->getPointCount ();
		for (int32 p = 0; p < points; ++p)
		{
			ParameterPoint point;
			point.id = queue->getParameterId ();
			if (queue->getPoint (p, point.sampleOffset, point.value) != kResultOk)
				continue;
			blockOutput.push_back (point);
			latestOutput[point.id] = point.value;
		}
	}
}

} // namespace Host
} // namespace BrakCompressorProVST
