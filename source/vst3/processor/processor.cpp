/*
 * Adapts VST 3 calls to the format-neutral core. The host's setup and activation calls pass the
 * sample rate and the activation to the core. For each block, process() applies parameter changes
 * first, so they already affect that block's audio, then runs the core and reports its meters.
 */
#include "processor.h"

#include "meteroutputs.h"
#include "parameterintake.h"
#include "../../dsp/flushdenormals.h"
#include "../factory/classids.h"

#include <algorithm>

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

BrakCompressorProProcessor::BrakCompressorProProcessor ()
{
	setControllerClass (kControllerClassId);
}

FUnknown* BrakCompressorProProcessor::createInstance (void* /*context*/)
{
	// AudioEffect reaches FUnknown through several bases, so the cast picks one path. The caller
	// receives the object's initial reference.
	return static_cast<IAudioProcessor*> (new BrakCompressorProProcessor);
}

tresult PLUGIN_API BrakCompressorProProcessor::initialize (FUnknown* context)
{
	const tresult result = AudioEffect::initialize (context);
	if (result != kResultOk)
		return result;
	addAudioInput (STR16 ("Stereo In"), SpeakerArr::kStereo);
	addAudioOutput (STR16 ("Stereo Out"), SpeakerArr::kStereo);
	return kResultOk;
}

tresult PLUGIN_API BrakCompressorProProcessor::terminate () { return AudioEffect::terminate (); }

tresult PLUGIN_API BrakCompressorProProcessor::setActive (TBool state)
{
	// Only activation reaches the core; deactivation goes to the base class alone.
	if (state)
		core.activate ();
	return AudioEffect::setActive (state);
}

tresult PLUGIN_API BrakCompressorProProcessor::canProcessSampleSize (int32 symbolicSampleSize)
{
	// process() reads channelBuffers32 without checking the sample size, so 64-bit must be refused
	// here.
	return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API BrakCompressorProProcessor::setupProcessing (ProcessSetup& setup)
{
	core.setSampleRate (setup.sampleRate);
	return AudioEffect::setupProcessing (setup);
}

tresult PLUGIN_API BrakCompressorProProcessor::process (ProcessData& data)
{
	// the intake too runs with denormals flushed, as the core's block does
	const ScopedFlushDenormals flushDenormals;

	// 1. parameter intake
	if (data.inputParameterChanges)
		applyParameterChanges (*data.inputParameterChanges, core);

	// 2. the buses as the core's block: the first bus each way, the channels both have
	AudioBlock block;
	block.frames = data.numSamples;
	if (data.numInputs >= 1 && data.numOutputs >= 1 && data.inputs && data.outputs)
	{
		AudioBusBuffers& in = data.inputs[0];
		AudioBusBuffers& out = data.outputs[0];
		block.inputs = in.channelBuffers32;
		block.outputs = out.channelBuffers32;
		// A mono input with a stereo output gives min (1, 2) = 1 channel.
		block.channels = std::min (in.numChannels, out.numChannels);
	}

	// 3. the block; one that is skipped writes neither audio nor meters
	MeterValues meters;
	switch (core.process (block, meters))
	{
		case BlockOutcome::skipped: return kResultOk;
		// Bypass carries the input's silence flags over; processed output is marked as not silent.
		case BlockOutcome::bypassed: data.outputs[0].silenceFlags = data.inputs[0].silenceFlags; break;
		case BlockOutcome::processed: data.outputs[0].silenceFlags = 0; break;
	}

	// 4. meters
	if (data.outputParameterChanges)
		writeMeterOutputs (*data.outputParameterChanges, meters);
	return kResultOk;
}

} // namespace BrakCompressorProVST
