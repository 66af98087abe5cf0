// Reading the processor's state record into the controller's parameters. The record is
// the processor's 64 bytes: 16 little-endian fields of 4 bytes in table order, read here
// in the same groups and with the same rules as the processor, so that the controls never
// show a setting that the processor did not take from the same bytes.
#include "controller.h"

#include "../parameters/parameterid.h"

#include "base/source/fstreamer.h"

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Shared with the processor: a stored switch is on when greater than 0 (signed), so a
// stray -1 reads as off on both sides.
ParamValue switchValue (int32 stored) { return stored > 0 ? 1.0 : 0.0; }

// Decibels and hertz: the offset from the range's bottom is formed in single precision,
// as the record holds floats, and only then widened for the scaling.
ParamValue offsetValue (float plain, float bottom, double span)
{
	return static_cast<double> (plain - bottom) * (1.0 / span);
}

ParamValue percentValue (float percent) { return static_cast<double> (percent) * 0.01; }

} // namespace

tresult PLUGIN_API BrakCompressorProController::setComponentState (IBStream* state)
{
	if (!state)
		return kResultFalse;

	IBStreamer s (state, kLittleEndian);

	// Group A, offsets 0 to 28: all or nothing. Bypass (28) is read unchecked, so a
	// 28-byte record restores the compressor with bypass off.
	float inputGainDb = 0.f;
	float thresholdDb = 0.f;
	int32 ratioIndex = 0;
	int32 attRelIndex = 0;
	int32 autoMakeup = 0;
	float outputGainDb = 0.f;
	float saturationPercent = 0.f;
	if (!s.readFloat (inputGainDb) || !s.readFloat (thresholdDb) || !s.readInt32 (ratioIndex) ||
	    !s.readInt32 (attRelIndex) || !s.readInt32 (autoMakeup) ||
	    !s.readFloat (outputGainDb) || !s.readFloat (saturationPercent))
		return kResultFalse;
	int32 bypass = 0;
	if (!s.readInt32 (bypass))
		bypass = 0;

	// Indices beyond their list clamp to its ends in the parameter objects ([0, 1]), the
	// same entries the processor's clamping selects.
	setParamNormalized (kParamInputGain, offsetValue (inputGainDb, -24.f, 48.0));
	setParamNormalized (kParamThreshold, offsetValue (thresholdDb, -60.f, 60.0));
	setParamNormalized (kParamRatio, static_cast<double> (ratioIndex) * 0.1);
	setParamNormalized (kParamAttRel, static_cast<double> (attRelIndex));
	setParamNormalized (kParamAutoMakeup, switchValue (autoMakeup));
	setParamNormalized (kParamOutputGain, offsetValue (outputGainDb, -24.f, 48.0));
	setParamNormalized (kParamSaturation, percentValue (saturationPercent));
	setParamNormalized (kParamBypass, switchValue (bypass));

	// Group B, offsets 32 to 52: the three drive stages, all six fields or none.
	int32 overdriveOn = 0;
	float overdrivePercent = 0.f;
	int32 distortionOn = 0;
	float distortionPercent = 0.f;
	int32 fuzzOn = 0;
	float fuzzPercent = 0.f;
	if (s.readInt32 (overdriveOn) && s.readFloat (overdrivePercent) &&
	    s.readInt32 (distortionOn) && s.readFloat (distortionPercent) && s.readInt32 (fuzzOn) &&
	    s.readFloat (fuzzPercent))
	{
		setParamNormalized (kParamOverdriveOn, switchValue (overdriveOn));
		setParamNormalized (kParamOverdrive, percentValue (overdrivePercent));
		setParamNormalized (kParamDistortionOn, switchValue (distortionOn));
		setParamNormalized (kParamDistortion, percentValue (distortionPercent));
		setParamNormalized (kParamFuzzOn, switchValue (fuzzOn));
		setParamNormalized (kParamFuzz, percentValue (fuzzPercent));
	}

	// Group C, offset 56: drive filter corner.
	float driveFilterHz = 0.f;
	if (s.readFloat (driveFilterHz))
		setParamNormalized (kParamDriveFilter, offsetValue (driveFilterHz, 10.f, 990.0));

	// Group D, offset 60: oversampling index.
	int32 oversampleIndex = 0;
	if (s.readInt32 (oversampleIndex))
		setParamNormalized (kParamOversample, static_cast<double> (oversampleIndex) * 0.25);

	return kResultOk;
}

} // namespace BrakCompressorProVST
