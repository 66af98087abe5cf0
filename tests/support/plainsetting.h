#pragma once

// The processor's plain setting behind a parameter, as tests and fuzz targets compare it
// with what the controller shows: switches 0 or 1, lists their index.
#include "parameters/parameterid.h"
#include "dsp/settings.h"

#include <cmath>
#include <cstdint>

namespace BrakCompressorProVST {
namespace Reference {

// NaN for an identifier that is not one of the sixteen settings.
inline double plainSetting (const Settings& s, uint32_t id)
{
	switch (id)
	{
		case kParamInputGain: return s.inputGainDb;
		case kParamThreshold: return s.thresholdDb;
		case kParamRatio: return s.ratioIndex;
		case kParamAttRel: return s.attRelIndex;
		case kParamAutoMakeup: return s.autoMakeup ? 1.0 : 0.0;
		case kParamOutputGain: return s.outputGainDb;
		case kParamSaturation: return s.saturationPercent;
		case kParamBypass: return s.bypass ? 1.0 : 0.0;
		case kParamOverdriveOn: return s.overdriveOn ? 1.0 : 0.0;
		case kParamOverdrive: return s.overdrivePercent;
		case kParamDistortionOn: return s.distortionOn ? 1.0 : 0.0;
		case kParamDistortion: return s.distortionPercent;
		case kParamFuzzOn: return s.fuzzOn ? 1.0 : 0.0;
		case kParamFuzz: return s.fuzzPercent;
		case kParamDriveFilter: return s.driveFilterHz;
		case kParamOversample: return s.oversampleIndex;
		default: return NAN;
	}
}

} // namespace Reference
} // namespace BrakCompressorProVST
