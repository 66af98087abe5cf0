/*
 * Takes one host value through lookup, rejection and clamping, then a switch on the identifier
 * picks the field to store and its conversion. The stores are relaxed and separate, so nothing
 * here orders one setting against another.
 */
#include "settingsintake.h"

#include "../parameters/parametertable.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

namespace {

// Nearest list entry: the integer part truncates toward zero, so adding one half rounds a
// value already held to [0, last index] to the nearest index.
int32_t nearestIndex (double index) { return static_cast<int32_t> (index + 0.5); }

bool isOn (double v) { return v > 0.5; }

} // namespace

bool applyPlainValue (SharedSettings& s, uint32_t id, double plain) noexcept
{
	const ParameterSpec* spec = findParameter (id);
	// This test must precede the clamp: NaN compares false with both bounds, so std::clamp would
	// hand it on, and casting it to an integer is undefined.
	if (!spec || spec->kind == ParameterKind::meter || !std::isfinite (plain))
		return false;
	// nearestIndex() relies on this step, since it rounds correctly only from zero up.
	const double v = std::clamp (plain, spec->minPlain, spec->maxPlain);

	switch (id)
	{
		case kParamInputGain: s.inputGainDb = v; break;
		case kParamThreshold: s.thresholdDb = v; break;
		case kParamRatio: s.ratioIndex = nearestIndex (v); break;
		case kParamAttRel: s.attRelIndex = nearestIndex (v); break;
		case kParamAutoMakeup: s.autoMakeup = isOn (v); break;
		case kParamOutputGain: s.outputGainDb = v; break;
		case kParamSaturation: s.saturationPercent = v; break;
		case kParamBypass: s.bypass = isOn (v); break;
		case kParamOverdriveOn: s.overdriveOn = isOn (v); break;
		case kParamOverdrive: s.overdrivePercent = v; break;
		case kParamDistortionOn: s.distortionOn = isOn (v); break;
		case kParamDistortion: s.distortionPercent = v; break;
		case kParamFuzzOn: s.fuzzOn = isOn (v); break;
		case kParamFuzz: s.fuzzPercent = v; break;
		case kParamDriveFilter: s.driveFilterHz = v; break;
		case kParamOversample:
		{
			const int32_t index = nearestIndex (v);
			// Compared after rounding: with 1 held, a sent 0.7 becomes 1 and reports no move.
			if (index == s.oversampleIndex)
				return false;
			s.oversampleIndex = index;
			return true;
		}
		default: break;
	}
	return false;
}

} // namespace BrakCompressorProVST
