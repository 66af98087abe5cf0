#include "processorcore.h"

#include "settingsintake.h"
#include "../dsp/flushdenormals.h"
#include "../dsp/oversampling.h"

#include <cmath>
#include <cstring>

namespace BrakCompressorProVST {

ProcessorCore::ProcessorCore () { followSettings (settings.snapshot ()); }

void ProcessorCore::setSampleRate (double sampleRate)
{
	// Never called while processing: the coefficients follow the new rate at once.
	chain.setSampleRate (sampleRate);
	runningAttRelIndex = kNothingRunning;
	followSettings (settings.snapshot ());
}

void ProcessorCore::activate ()
{
	chain.reset ();
	followSettings (settings.snapshot ()); // a restore made while inactive
}

void ProcessorCore::setPlainValue (uint32_t id, double plain) noexcept
{
	if (applyPlainValue (settings, id, plain))
		oversampleChanged = true;
}

void ProcessorCore::restoreState (const StateRecord& record, const StateGroups& groups)
{
	if (!groups.compressor)
		return;
	// Each setting is an atomic of its own: a block running meanwhile may see some
	// restored values and not yet others, and the next block sees them all. The chain's
	// stage counts and coefficients are left to the next block, which derives them from
	// its own snapshot of these settings (a restore keeps the oversamplers' histories).
	settings.inputGainDb = record.inputGainDb;
	settings.thresholdDb = record.thresholdDb;
	settings.ratioIndex = record.ratioIndex;
	settings.attRelIndex = record.attRelIndex;
	settings.autoMakeup = storedSwitchIsOn (record.autoMakeup);
	settings.outputGainDb = record.outputGainDb;
	settings.saturationPercent = record.saturationPercent;
	settings.bypass = storedSwitchIsOn (record.bypass);

	if (groups.drive)
	{
		settings.overdriveOn = storedSwitchIsOn (record.overdriveOn);
		settings.overdrivePercent = record.overdrivePercent;
		settings.distortionOn = storedSwitchIsOn (record.distortionOn);
		settings.distortionPercent = record.distortionPercent;
		settings.fuzzOn = storedSwitchIsOn (record.fuzzOn);
		settings.fuzzPercent = record.fuzzPercent;
	}
	if (groups.driveFilter)
		settings.driveFilterHz = record.driveFilterHz;
	if (groups.oversampling)
		settings.oversampleIndex = record.oversampleIndex;
}

BlockOutcome ProcessorCore::process (const AudioBlock& block, MeterValues& meters) noexcept
{
	// decaying envelopes and filters would otherwise linger in denormals after a loud
	// passage; the host's mode is back on return
	const ScopedFlushDenormals flushDenormals;

	// 1. the chain follows the block's settings, wherever they came from (this block's
	// values or a restore on the main thread)
	const Settings settingsOfBlock = settings.snapshot ();
	followSettings (settingsOfBlock);
	// a new "Oversample" choice during playback starts the oversamplers from silence
	if (oversampleChanged)
	{
		chain.clearOversamplerHistories ();
		oversampleChanged = false;
	}

	// 2. nothing to run: the settings above still took effect
	if (block.frames <= 0 || block.channels < 1 || !block.inputs || !block.outputs)
		return BlockOutcome::skipped;
	for (int32_t c = 0; c < block.channels; ++c)
		if (!block.inputs[c] || !block.outputs[c])
			return BlockOutcome::skipped;

	// 3. bypass: copy through, keep every signal state as it is
	if (settingsOfBlock.bypass)
	{
		bypass (block, meters);
		return BlockOutcome::bypassed;
	}

	// 4. the chain on the first two channels; mono runs left and right on channel 0
	const int32_t right = block.channels >= 2 ? 1 : 0;
	BlockMeters blockMeters;
	chain.process (settingsOfBlock, block.inputs[0], block.inputs[right], block.outputs[0],
	               block.outputs[right], block.frames, blockMeters);
	meters = processedMeterValues (blockMeters);
	return BlockOutcome::processed;
}

void ProcessorCore::followSettings (const Settings& block)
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

void ProcessorCore::bypass (const AudioBlock& block, MeterValues& meters) noexcept
{
	// the raw input peaks feed both the input and the output meters; all of them are taken
	// before any copy, so that a host that hands a channel's output over another channel's
	// input still gets the meters of its input
	float peaks[2] = {0.f, 0.f};
	const int32_t metered = block.channels < 2 ? block.channels : 2;
	for (int32_t c = 0; c < metered; ++c)
		for (int32_t i = 0; i < block.frames; ++i)
			peaks[c] = std::fmax (peaks[c], std::fabs (block.inputs[c][i]));
	if (block.channels < 2)
		peaks[1] = peaks[0]; // mono: the right meters follow channel 0

	const auto bytes = static_cast<size_t> (block.frames) * sizeof (float);
	for (int32_t c = 0; c < block.channels; ++c)
		if (block.inputs[c] != block.outputs[c])
			std::memmove (block.outputs[c], block.inputs[c], bytes);

	meters = bypassedMeterValues (peaks[0], peaks[1]);
}

} // namespace BrakCompressorProVST
