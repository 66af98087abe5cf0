/*
 * Looks up the field of a settings snapshot that belongs to a parameter identifier and hands it
 * out as a double. A single switch does the work: decibels, percentages, hertz and list indices
 * pass through unscaled, and on/off settings become 1.0 or 0.0.
 */
#include "settingvalues.h"

namespace BrakCompressorProVST {
namespace Clap {

bool plainSettingValue (const Settings& s, ParameterId id, double& plain)
{
	auto flag = [] (bool on) { return on ? 1.0 : 0.0; };
	switch (id)
	{
		case kParamInputGain: plain = s.inputGainDb; return true;
		case kParamThreshold: plain = s.thresholdDb; return true;
		case kParamRatio: plain = s.ratioIndex; return true;
		case kParamAttRel: plain = s.attRelIndex; return true;
		case kParamAutoMakeup: plain = flag (s.autoMakeup); return true;
		case kParamOutputGain: plain = s.outputGainDb; return true;
		case kParamSaturation: plain = s.saturationPercent; return true;
		case kParamBypass: plain = flag (s.bypass); return true;
		case kParamOverdriveOn: plain = flag (s.overdriveOn); return true;
		case kParamOverdrive: plain = s.overdrivePercent; return true;
		case kParamDistortionOn: plain = flag (s.distortionOn); return true;
		case kParamDistortion: plain = s.distortionPercent; return true;
		case kParamFuzzOn: plain = flag (s.fuzzOn); return true;
		case kParamFuzz: plain = s.fuzzPercent; return true;
		case kParamDriveFilter: plain = s.driveFilterHz; return true;
		case kParamOversample: plain = s.oversampleIndex; return true;
		// `plain` keeps whatever the caller had in it, so it means something only after a true
		// return.
		default: return false;
	}
}

} // namespace Clap
} // namespace BrakCompressorProVST
