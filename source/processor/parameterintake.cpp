#include "parameterintake.h"

#include "../parameters/parameterid.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Nearest list entry for a value in [0, 1]: the integer part truncates toward zero, so
// adding one half rounds to the nearest step, and the result always fits the list.
int32_t listIndex (ParamValue v, int32_t stepCount)
{
	return static_cast<int32_t> (v * stepCount + 0.5);
}

// The value of the queue's last finite point, held to [0, 1]. Hosts must send values in
// that range, but a broken automation lane or script must not take the plug-in down: an
// infinite or NaN point is skipped as if it had not been sent.
bool lastUsableValue (IParamValueQueue& queue, ParamValue& value)
{
	for (int32 point = queue.getPointCount () - 1; point >= 0; --point)
	{
		int32 offset = 0;
		ParamValue v = 0.0;
		if (queue.getPoint (point, offset, v) != kResultOk || !std::isfinite (v))
			continue;
		value = std::clamp (v, 0.0, 1.0);
		return true;
	}
	return false;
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
		ParamValue v = 0.0;
		if (!lastUsableValue (*queue, v))
			continue;

		switch (queue->getParameterId ())
		{
			case kParamInputGain: s.inputGainDb = v * 48.0 - 24.0; break;
			case kParamThreshold: s.thresholdDb = v * 60.0 - 60.0; break;
			case kParamRatio: s.ratioIndex = listIndex (v, 10); break;
			case kParamAttRel: s.attRelIndex = listIndex (v, 1); break;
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
