// Reading the processor's state record into the controller's parameters. The record is
// read by the processor's own reader, so both sides take the same groups and the same
// clamped indices from the same bytes, and the controls never show a setting that the
// processor did not take.
#include "controller.h"

#include "../../parameters/parameterid.h"
#include "../processor/staterecordstream.h"

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

ParamValue switchValue (int32_t stored) { return storedSwitchIsOn (stored) ? 1.0 : 0.0; }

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

	StateRecord r;
	const StateGroups groups = readStateRecord (*state, r);
	// Without the whole compressor group nothing changes, as in the processor.
	if (!groups.compressor)
		return kResultFalse;

	setParamNormalized (kParamInputGain, offsetValue (r.inputGainDb, -24.f, 48.0));
	setParamNormalized (kParamThreshold, offsetValue (r.thresholdDb, -60.f, 60.0));
	setParamNormalized (kParamRatio, static_cast<double> (r.ratioIndex) * 0.1);
	setParamNormalized (kParamAttRel, static_cast<double> (r.attRelIndex));
	setParamNormalized (kParamAutoMakeup, switchValue (r.autoMakeup));
	setParamNormalized (kParamOutputGain, offsetValue (r.outputGainDb, -24.f, 48.0));
	setParamNormalized (kParamSaturation, percentValue (r.saturationPercent));
	setParamNormalized (kParamBypass, switchValue (r.bypass));

	if (groups.drive)
	{
		setParamNormalized (kParamOverdriveOn, switchValue (r.overdriveOn));
		setParamNormalized (kParamOverdrive, percentValue (r.overdrivePercent));
		setParamNormalized (kParamDistortionOn, switchValue (r.distortionOn));
		setParamNormalized (kParamDistortion, percentValue (r.distortionPercent));
		setParamNormalized (kParamFuzzOn, switchValue (r.fuzzOn));
		setParamNormalized (kParamFuzz, percentValue (r.fuzzPercent));
	}
	if (groups.driveFilter)
		setParamNormalized (kParamDriveFilter, offsetValue (r.driveFilterHz, 10.f, 990.0));
	if (groups.oversampling)
		setParamNormalized (kParamOversample, static_cast<double> (r.oversampleIndex) * 0.25);

	return kResultOk;
}

} // namespace BrakCompressorProVST
