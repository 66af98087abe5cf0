#include "processor.h"

#include "../dsp/flushdenormals.h"
#include "meteroutputs.h"
#include "../dsp/oversampling.h"
#include "parameterintake.h"
#include "../factory/classids.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

BrakCompressorProProcessor::BrakCompressorProProcessor ()
{
	setControllerClass (kControllerClassId);
	followSettings (settings.snapshot ());
}

FUnknown* BrakCompressorProProcessor::createInstance (void* /*context*/)
{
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
	if (state)
	{
		chain.reset ();
		followSettings (settings.snapshot ()); // a restore made while inactive
	}
	return AudioEffect::setActive (state);
}

tresult PLUGIN_API BrakCompressorProProcessor::canProcessSampleSize (int32 symbolicSampleSize)
{
	return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API BrakCompressorProProcessor::setupProcessing (ProcessSetup& setup)
{
	// Never called while processing: the coefficients follow the new rate at once.
	chain.setSampleRate (setup.sampleRate);
	runningAttRelIndex = kNothingRunning;
	followSettings (settings.snapshot ());
	return AudioEffect::setupProcessing (setup);
}

tresult PLUGIN_API BrakCompressorProProcessor::process (ProcessData& data)
{
	// decaying envelopes and filters would otherwise linger in denormals after a loud
	// passage; the host's mode is back on return
	const ScopedFlushDenormals flushDenormals;

	// 1. parameter intake; then the chain follows the block's settings, wherever they
	// came from (this block's points or a restore on the main thread)
	IntakeResult intake;
	if (data.inputParameterChanges)
		intake = applyParameterChanges (*data.inputParameterChanges, settings);
	const Settings block = settings.snapshot ();
	followSettings (block);
	// a new "Oversample" choice during playback starts the oversamplers from silence
	if (intake.oversampleChanged)
		chain.clearOversamplerHistories ();

	// 2. nothing to run: the settings above still took effect
	if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1 || !data.inputs ||
	    !data.outputs)
		return kResultOk;

	AudioBusBuffers& in = data.inputs[0];
	AudioBusBuffers& out = data.outputs[0];
	const int32 channels = std::min (in.numChannels, out.numChannels);
	// A bus without channels (or without buffers) leaves nothing to read or write.
	if (channels < 1 || !in.channelBuffers32 || !out.channelBuffers32)
		return kResultOk;

	// 3. bypass: copy through, keep every signal state as it is
	if (block.bypass)
	{
		processBypass (data, channels);
		return kResultOk;
	}

	// 4. the chain on the first two channels; mono runs left and right on channel 0
	const int32 right = channels >= 2 ? 1 : 0;
	BlockMeters meters;
	chain.process (block, in.channelBuffers32[0], in.channelBuffers32[right],
	               out.channelBuffers32[0], out.channelBuffers32[right], data.numSamples, meters);

	out.silenceFlags = 0;

	// 5. meters
	if (data.outputParameterChanges)
		writeMeterOutputs (*data.outputParameterChanges, meters);
	return kResultOk;
}

void BrakCompressorProProcessor::followSettings (const Settings& block)
{
	// Only the audio thread (or the main thread while nothing is processed) sets the
	// chain up, always from one snapshot: a restore racing an automation point can then
	// never leave stage counts or coefficients that the settings do not describe.
	if (block.oversampleIndex != runningOversampleIndex)
	{
		chain.setOversampleStages (stagesForOversampleIndex (block.oversampleIndex));
		runningOversampleIndex = block.oversampleIndex;
	}
	if (block.attRelIndex != runningAttRelIndex)
	{
		chain.updateEnvelopeCoefficients (block.attRelIndex);
		runningAttRelIndex = block.attRelIndex;
	}
}

void BrakCompressorProProcessor::processBypass (ProcessData& data, int32 channels)
{
	AudioBusBuffers& in = data.inputs[0];
	AudioBusBuffers& out = data.outputs[0];
	const auto bytes = static_cast<size_t> (data.numSamples) * sizeof (Sample32);
	float peaks[2] = {0.f, 0.f};
	for (int32 c = 0; c < channels; ++c)
	{
		// the raw input peaks feed both the input and the output meters
		if (c < 2)
		{
			const Sample32* samples = in.channelBuffers32[c];
			for (int32 i = 0; i < data.numSamples; ++i)
				peaks[c] = std::fmax (peaks[c], std::fabs (samples[i]));
		}
		if (in.channelBuffers32[c] != out.channelBuffers32[c])
			std::memcpy (out.channelBuffers32[c], in.channelBuffers32[c], bytes);
	}
	if (channels < 2)
		peaks[1] = peaks[0]; // mono: the right meters follow channel 0
	out.silenceFlags = in.silenceFlags;

	if (data.outputParameterChanges)
		writeBypassMeterOutputs (*data.outputParameterChanges, peaks[0], peaks[1]);
}

} // namespace BrakCompressorProVST
