/*
 * Holds one row per parameter, built by small helpers that fill in the fields each kind leaves
 * unused, plus the conversions that read those rows. A row's position is an index other code
 * relies on: the user settings must fill the first kSettingCount rows, because loops over settings
 * stop there, and the meters follow. Plain values are the common currency; a list's plain value is
 * its entry index.
 */
#include "parametertable.h"

#include <algorithm>

namespace BrakCompressorProVST {

// An entry's position is its plain value, so inserting or reordering entries changes what an
// existing number selects: 4 means "4:1" here.
const char* const kRatioEntries[11] = {"1:1", "1.5:1", "2:1", "3:1", "4:1", "6:1",
                                       "8:1", "10:1", "15:1", "20:1", "Inf:1"};
const char* const kAttRelEntries[2] = {"LA-2A", "1176"};
const char* const kOversampleEntries[5] = {"OFF", "4X", "8X", "16X", "32X"};

namespace {

// The -1.0 marks "no separate initial value", so initialPlain falls back to def.
constexpr ParameterSpec range (ParameterId id, const char* title, const char* units, double lo,
                               double hi, double def)
{
	return {id, title, ParameterKind::range, units, lo, hi, def, -1.0, nullptr, 0, false};
}

constexpr ParameterSpec toggle (ParameterId id, const char* title, bool isBypass = false)
{
	return {id, title, ParameterKind::toggle, nullptr, 0.0, 1.0, 0.0, -1.0, nullptr, 0, isBypass};
}

// N is deduced from the array, so the upper limit and the entry count follow its length: five
// entries give plain values 0 to 4.
template <int32_t N>
constexpr ParameterSpec list (ParameterId id, const char* title, const char* const (&entries)[N],
                              double initialNormalized)
{
	return {id,  title, ParameterKind::list, nullptr, 0.0, double (N - 1), 0.0, initialNormalized,
	        entries, N, false};
}

constexpr ParameterSpec meter (ParameterId id, const char* title, const char* units, double hi)
{
	return {id, title, ParameterKind::meter, units, 0.0, hi, 0.0, -1.0, nullptr, 0, false};
}

} // namespace

// Order matters: it is the host's parameter index. "Oversample" (121) was added after the
// meters existed but is registered before them, and the input/output level meters are
// interleaved L, R by identifier yet listed input-right before output-left.
const std::array<ParameterSpec, kParameterCount> kParameterTable = {{
    range (kParamInputGain, "Input Gain", "dB", -24.0, 24.0, 0.0),
    range (kParamThreshold, "Threshold", "dB", -60.0, 0.0, -20.0),
    list (kParamRatio, "Ratio", kRatioEntries, 0.2),
    list (kParamAttRel, "Att/Rel", kAttRelEntries, -1.0),
    toggle (kParamAutoMakeup, "Auto Makeup"),
    range (kParamOutputGain, "Output Gain", "dB", -24.0, 24.0, 0.0),
    range (kParamSaturation, "Saturation", "%", 0.0, 100.0, 25.0),
    toggle (kParamBypass, "Bypass", true),
    toggle (kParamOverdriveOn, "Overdrive On"),
    range (kParamOverdrive, "Overdrive", "%", 0.0, 100.0, 50.0),
    toggle (kParamDistortionOn, "Distortion On"),
    range (kParamDistortion, "Distortion", "%", 0.0, 100.0, 50.0),
    toggle (kParamFuzzOn, "Fuzz On"),
    range (kParamFuzz, "Fuzz", "%", 0.0, 100.0, 50.0),
    range (kParamDriveFilter, "Drive Filter", "Hz", 10.0, 1000.0, 80.0),
    list (kParamOversample, "Oversample", kOversampleEntries, 0.25),
    meter (kParamGainReduction, "Gain Reduction", "dB", 20.0),
    meter (kParamDriveMeter, "Drive Meter", "", 1.0),
    meter (kParamInputLevelL, "Input Level Meter L", "", 1.0),
    meter (kParamInputLevelR, "Input Level Meter R", "", 1.0),
    meter (kParamOutputLevelL, "Output Level Meter L", "", 1.0),
    meter (kParamOutputLevelR, "Output Level Meter R", "", 1.0),
}};

const ParameterSpec* findParameter (uint32_t id)
{
	// Identifiers can't be turned into row numbers by subtraction: 121 sits in row 15, ahead of
	// 108 in row 16.
	for (const auto& spec : kParameterTable)
		if (spec.id == id)
			return &spec;
	return nullptr;
}

int32_t stepCount (const ParameterSpec& spec)
{
	switch (spec.kind)
	{
		case ParameterKind::list: return spec.entryCount - 1;
		case ParameterKind::toggle: return 1;
		default: return 0;
	}
}

double plainToNormalized (const ParameterSpec& spec, double plain)
{
	// Needs maxPlain to differ from minPlain, which holds for every row. A threshold of -20 dB in
	// -60 to 0 gives 40 / 60, about 0.667.
	double v = (plain - spec.minPlain) / (spec.maxPlain - spec.minPlain);
	return std::clamp (v, 0.0, 1.0);
}

double normalizedToPlain (const ParameterSpec& spec, double normalized)
{
	// The result is not rounded, even for lists: 0.25 on the eleven ratios gives 2.5, so a caller
	// needing an entry must round.
	return spec.minPlain + std::clamp (normalized, 0.0, 1.0) * (spec.maxPlain - spec.minPlain);
}

double initialPlain (const ParameterSpec& spec)
{
	// Adding 0.5 before the cast rounds to the nearest entry: Ratio's 0.2 * 10 + 0.5 = 2.5 becomes
	// 2, "2:1", and Oversample's 0.25 * 4 + 0.5 = 1.5 becomes 1, "4X".
	if (spec.kind == ParameterKind::list && spec.initialNormalized >= 0.0)
		return double (int (spec.initialNormalized * stepCount (spec) + 0.5));
	return spec.defaultPlain;
}

} // namespace BrakCompressorProVST
