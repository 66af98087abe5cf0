// Saving and restoring the processor's sixteen settings as the 64-byte state record.
#include "processor.h"

#include "../dsp/oversampling.h"
#include "staterecord.h"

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

	// Each setting is an atomic of its own: a block running meanwhile may see some
	// restored values and not yet others, and the next block sees them all.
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
	{
		// A restore sets the stage counts but keeps the oversamplers' histories, unlike an
		// "Oversample" change during playback.
		settings.oversampleIndex = record.oversampleIndex;
		chain.setOversampleStages (stagesForOversampleIndex (record.oversampleIndex));
	}

	chain.updateEnvelopeCoefficients (settings.attRelIndex);
	return kResultOk;
}

tresult PLUGIN_API BrakCompressorProProcessor::getState (IBStream* state)
{
	// No stream, nothing to write to: the caller's mistake, not an empty state.
	if (!state)
		return kInvalidArgument;

	const Settings s = settings.snapshot ();
	StateRecord record;
	record.inputGainDb = static_cast<float> (s.inputGainDb);
	record.thresholdDb = static_cast<float> (s.thresholdDb);
	record.ratioIndex = s.ratioIndex;
	record.attRelIndex = s.attRelIndex;
	record.autoMakeup = storedSwitch (s.autoMakeup);
	record.outputGainDb = static_cast<float> (s.outputGainDb);
	record.saturationPercent = static_cast<float> (s.saturationPercent);
	record.bypass = storedSwitch (s.bypass);
	record.overdriveOn = storedSwitch (s.overdriveOn);
	record.overdrivePercent = static_cast<float> (s.overdrivePercent);
	record.distortionOn = storedSwitch (s.distortionOn);
	record.distortionPercent = static_cast<float> (s.distortionPercent);
	record.fuzzOn = storedSwitch (s.fuzzOn);
	record.fuzzPercent = static_cast<float> (s.fuzzPercent);
	record.driveFilterHz = static_cast<float> (s.driveFilterHz);
	record.oversampleIndex = s.oversampleIndex;
	writeStateRecord (*state, record);
	return kResultOk;
}

} // namespace BrakCompressorProVST
