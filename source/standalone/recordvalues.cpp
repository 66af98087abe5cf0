/*
 * Picks the record field that belongs to a parameter id and returns it as a double. Switches come
 * out as exactly 0.0 or 1.0, while levels and indices pass unscaled: a ratioIndex of 2 gives 2.0,
 * the index and not a ratio. An id without a case gives nullopt, which a caller can tell from a
 * valid 0.0.
 */
#include "recordvalues.h"

#include "../parameters/parameterid.h"

namespace BrakCompressorProVST {
namespace Standalone {

std::optional<double> plainOfRecord (const StateRecord& r, uint32_t id)
{
	const auto onOff = [] (int32_t stored) { return storedSwitchIsOn (stored) ? 1.0 : 0.0; };
	switch (id)
	{
		case kParamInputGain: return r.inputGainDb;
		case kParamThreshold: return r.thresholdDb;
		case kParamRatio: return r.ratioIndex;
		case kParamAttRel: return r.attRelIndex;
		case kParamAutoMakeup: return onOff (r.autoMakeup);
		case kParamOutputGain: return r.outputGainDb;
		case kParamSaturation: return r.saturationPercent;
		case kParamBypass: return onOff (r.bypass);
		case kParamOverdriveOn: return onOff (r.overdriveOn);
		case kParamOverdrive: return r.overdrivePercent;
		case kParamDistortionOn: return onOff (r.distortionOn);
		case kParamDistortion: return r.distortionPercent;
		case kParamFuzzOn: return onOff (r.fuzzOn);
		case kParamFuzz: return r.fuzzPercent;
		case kParamDriveFilter: return r.driveFilterHz;
		case kParamOversample: return r.oversampleIndex;
		default: return std::nullopt;
	}
}

} // namespace Standalone
} // namespace BrakCompressorProVST
