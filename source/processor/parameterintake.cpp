#include "parameterintake.h"

#include "../parameters/parameterid.h"

#include <algorithm>

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Nearest list entry: the integer part truncates toward zero, so adding one half rounds
// to the nearest step for the values the controller produces.
int32_t listIndex (ParamValue v, int32_t stepCount)
{
	return std::clamp (static_cast<int32_t> (v * stepCount + 0.5), 0, stepCount);
}

bool isOn (ParamValue v) { return v > 0.5; } // exactly one half is off

} // namespace

IntakeResult applyParameterChanges (IParameterChanges& changes, SharedSettings& s)
{
	IntakeResult result;
	const int32 queueCount = changes.getParameterCount ();
	for (int32 q = 0; q < queueCount; ++q)
	{
		IParamValueQueue* queue = changes.getParameterData (q);
		if (!queue)
			continue;
		int32 offset = 0;
		ParamValue v = 0.0;
		if (queue->getPoint (queue->getPointCount () - 1, offset, v) != kResultOk)
			continue;

		switch (queue->getParameterId ())
		{
			case kParamInputGain: s.inputGainDb = v * 48.0 - 24.0; break;
			case kParamThreshold: s.thresholdDb = v * 60.0 - 60.0; break;
			case kParamRatio: s.ratioIndex = listIndex (v, 10); break;
			case kParamAttRel:
				s.attRelIndex = listIndex (v, 1);
				result.attRelApplied = true;
				break;
			case kParamAutoMakeup: s.autoMakeup = isOn (v); break;
			case kParamOutputGain: s.outputGainDb = v * 48.0 - 24.0; break;
			case kParamSaturation: s.saturationPercent = v * 100.0; break;
			case kParamBypass: s.bypass = isOn (v); break;
			case kParamOverdriveOn: s.overdriveOn = isOn (v); break;
			case kParamOverdrive: s.overdrivePercent = v * 100.0; break;
			case kParamDistortionOn: s.distortionOn = isOn (v); break;
			case kParamDistortion: s.distortionPercent = v * 100.0; break;
			case kParamFuzzOn: s.fuzzOn = isOn (v); break;
			case kParamFuzz: s.fuzzPercent = v * 100.0; break;
			case kParamDriveFilter: s.driveFilterHz = v * 990.0 + 10.0; break;
			case kParamOversample:
			{
				const int32_t index = listIndex (v, 4);
				if (index != s.oversampleIndex)
				{
					s.oversampleIndex = index;
					result.oversampleChanged = true;
				}
				break;
			}
			default: break; // meters and unknown identifiers
		}
	}
	return result;
}

} // namespace BrakCompressorProVST
