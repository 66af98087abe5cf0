/*
 * Builds the saved record from a plain settings copy, field by field, without touching the shared
 * atomics.
 */
#include "staterecord.h"

namespace BrakCompressorProVST {

StateRecord stateRecordOf (const Settings& s)
{
	StateRecord r;
	// Narrowing rounds to the nearest float, so a level such as 0.1 dB reads back slightly
	// different from the double held.
	r.inputGainDb = static_cast<float> (s.inputGainDb);
	r.thresholdDb = static_cast<float> (s.thresholdDb);
	// Indices are copied as they stand; no clamp is applied on saving.
	r.ratioIndex = s.ratioIndex;
	r.attRelIndex = s.attRelIndex;
	r.autoMakeup = storedSwitch (s.autoMakeup);
	r.outputGainDb = static_cast<float> (s.outputGainDb);
	r.saturationPercent = static_cast<float> (s.saturationPercent);
	r.bypass = storedSwitch (s.bypass);
	r.overdriveOn = storedSwitch (s.overdriveOn);
	r.overdrivePercent = static_cast<float> (s.overdrivePercent);
	r.distortionOn = storedSwitch (s.distortionOn);
	r.distortionPercent = static_cast<float> (s.distortionPercent);
	r.fuzzOn = storedSwitch (s.fuzzOn);
	r.fuzzPercent = static_cast<float> (s.fuzzPercent);
	r.driveFilterHz = static_cast<float> (s.driveFilterHz);
	r.oversampleIndex = s.oversampleIndex;
	return r;
}

} // namespace BrakCompressorProVST
