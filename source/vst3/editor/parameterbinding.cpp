#include "parameterbinding.h"

#include "../../parameters/parameterid.h"

#include <algorithm>

namespace BrakCompressorProVST {

namespace {

enum class Binding
{
	None,
	Gain,        // -24 .. +24 dB
	Threshold,   // -60 .. 0 dB
	Ratio,       // step 0 .. 10
	AttRel,      // index 0 .. 1
	Switch,      // off / on
	Percent,     // 0 .. 100 %
	DriveFilter, // 10 .. 1000 Hz, linear in hertz on the parameter side
	Oversample,  // index 0 .. 4
};

Binding bindingOf (uint32_t id)
{
	switch (id)
	{
		case kParamInputGain:
		case kParamOutputGain: return Binding::Gain;
		case kParamThreshold: return Binding::Threshold;
		case kParamRatio: return Binding::Ratio;
		case kParamAttRel: return Binding::AttRel;
		case kParamAutoMakeup:
		case kParamBypass:
		case kParamOverdriveOn:
		case kParamDistortionOn:
		case kParamFuzzOn: return Binding::Switch;
		case kParamSaturation:
		case kParamOverdrive:
		case kParamDistortion:
		case kParamFuzz: return Binding::Percent;
		case kParamDriveFilter: return Binding::DriveFilter;
		case kParamOversample: return Binding::Oversample;
		default: return Binding::None;
	}
}

// Nearest step for a normalised value scaled to steps, limited to the control's range.
double nearestStep (double scaled, int lastStep)
{
	return std::clamp (static_cast<int> (scaled + 0.5), 0, lastStep);
}

// Nearest index of a stepped control's value; the + 0.5 is added in single precision,
// as the control itself rounds its value for display.
int nearestIndex (float controlValue)
{
	return static_cast<int> (controlValue + 0.5f);
}

// The divisions of the edit side are multiplications by the reciprocals.
constexpr double kInvGainSpan = 0.020833333333333332;        // 1 / 48
constexpr double kInvThresholdSpan = 0.016666666666666666;   // 1 / 60
constexpr double kInvDriveFilterSpan = 0.0010101010101010101; // 1 / 990

} // namespace

std::optional<float> controlValueFromNormalized (uint32_t id, double v)
{
	double x = 0.0;
	switch (bindingOf (id))
	{
		case Binding::None: return std::nullopt;
		case Binding::Gain: x = 48.0 * v - 24.0; break;
		case Binding::Threshold: x = 60.0 * v - 60.0; break;
		case Binding::Ratio: x = nearestStep (10.0 * v, 10); break;
		case Binding::AttRel: x = nearestStep (v, 1); break;
		case Binding::Switch: x = v > 0.5 ? 1.0 : 0.0; break;
		case Binding::Percent: x = 100.0 * v; break;
		case Binding::DriveFilter: x = 990.0 * v + 10.0; break;
		case Binding::Oversample: x = nearestStep (4.0 * v, 4); break;
	}
	return static_cast<float> (x);
}

std::optional<double> normalizedFromControlValue (uint32_t id, float x)
{
	const double plain = x;
	switch (bindingOf (id))
	{
		case Binding::None: return std::nullopt;
		case Binding::Gain: return (plain + 24.0) * kInvGainSpan;
		case Binding::Threshold: return (plain + 60.0) * kInvThresholdSpan;
		case Binding::Ratio: return nearestIndex (x) * 0.1;
		case Binding::AttRel: return static_cast<double> (nearestIndex (x));
		case Binding::Switch: return x > 0.5f ? 1.0 : 0.0;
		case Binding::Percent: return plain * 0.01;
		case Binding::DriveFilter: return (plain - 10.0) * kInvDriveFilterSpan;
		case Binding::Oversample: return nearestIndex (x) * 0.25;
	}
	return std::nullopt;
}

} // namespace BrakCompressorProVST
