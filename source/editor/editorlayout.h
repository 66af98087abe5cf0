/*
 * Holds the editor's geometry and control ranges as constants. EditorPanel::build turns each spec
 * into a view tagged with the spec's parameter identifier, and that tag later carries values to
 * and from the control. Ranges and defaults are in the parameter's plain units; the defaults
 * repeat those of Settings, so both must change together. Rectangles are left, top, right, bottom.
 */
#pragma once

#include "../parameters/parameterid.h"

#include "vstgui/lib/crect.h"

#include <cstdint>

namespace BrakCompressorProVST {

// The fixed layout of the 880 x 760 window (unzoomed pixels). The editor adds the views
// in the order of its layout code, later ones on top; several knob rectangles overlap
// their neighbours on purpose (the knob circle is narrower than its caption area).

struct KnobSpec
{
	VSTGUI::CRect rect;
	double knobDiameter;
	ParameterId id;
	float minimum;
	float maximum;
	float defaultValue;
	const char* title;
	// 0 with null labels makes a continuous knob. Otherwise there is one label per step and the
	// range is 0 to detentCount - 1, as with the ratio's 11 labels over 0 to 10.
	int32_t detentCount;
	const char* const* detentLabels;
	const char* unit;
	int32_t decimals;
	bool logarithmic;
};

struct SwitchSpec
{
	VSTGUI::CRect rect;
	ParameterId id;
	const char* title;
};

inline constexpr const char* kRatioLabels[] = {"1:1", "1.5:1", "2:1",  "3:1",  "4:1",  "6:1",
                                               "8:1", "10:1",  "15:1", "20:1", "Inf:1"};
inline constexpr const char* kCharacterLabels[] = {"Slow", "Fast"};
// Same order as oversampleFactors: index 1 is 4X, factor 4, two half-band stages.
inline constexpr const char* kOversampleLabels[] = {"OFF", "4X", "8X", "16X", "32X"};

// Top band: meters.
inline const VSTGUI::CRect kBackgroundRect {0, 0, 880, 760};
inline const VSTGUI::CRect kGainReductionRect {310, 82, 570, 232};
inline const VSTGUI::CRect kInputMeterRect {16, 84, 104, 748};
inline const VSTGUI::CRect kOutputMeterRect {776, 84, 864, 748};
constexpr float kGainReductionFullScaleDb = 20.0f;
// These ends must agree with levelToMeter, which gives 0 at -60 dB and 1 at +6 dB; 0 dB then sits
// at 60/66 of the scale.
constexpr float kLevelScaleMinDb = -60.0f;
constexpr float kLevelScaleMaxDb = 6.0f;
constexpr float kLevelHeatStartDb = -10.0f;
constexpr float kLevelHeatEndDb = 6.0f;

// Gain stage row.
inline const KnobSpec kInputGainKnob {{110, 246, 250, 386}, 84, kParamInputGain, -24, 24, 0,
                                      "INPUT GAIN", 0, nullptr, " dB", 1, false};
inline const KnobSpec kThresholdKnob {{240, 246, 380, 386}, 84, kParamThreshold, -60, 0, -20,
                                      "THRESHOLD", 0, nullptr, " dB", 1, false};
// Reaches 25 pixels into both neighbours: over the threshold knob, added before it, and under the
// output gain knob, added after it.
inline const KnobSpec kRatioKnob {{355, 228, 525, 413}, 120, kParamRatio, 0, 10, 2, "RATIO",
                                  11, kRatioLabels, "", 1, false};
inline const KnobSpec kOutputGainKnob {{500, 246, 640, 386}, 84, kParamOutputGain, -24, 24, 0,
                                       "OUTPUT GAIN", 0, nullptr, " dB", 1, false};
inline const KnobSpec kSaturationKnob {{630, 246, 770, 386}, 84, kParamSaturation, 0, 100, 25,
                                       "SATURATION", 0, nullptr, " %", 0, false};

// Drive section: four columns, 150 wide, a head (switch or label) over a knob.
inline const SwitchSpec kOverdriveSwitch {{113, 430, 263, 465}, kParamOverdriveOn, "OVERDRIVE"};
inline const KnobSpec kOverdriveKnob {{113, 473, 263, 583}, 70, kParamOverdrive, 0, 100, 50,
                                      "AMOUNT", 0, nullptr, " %", 0, false};
// Columns start 168 apart, 150 wide plus a gap of 18: 113, 281, 449, 617.
inline const SwitchSpec kDistortionSwitch {{281, 430, 431, 465}, kParamDistortionOn,
                                           "DISTORTION"};
inline const KnobSpec kDistortionKnob {{281, 473, 431, 583}, 70, kParamDistortion, 0, 100, 50,
                                       "AMOUNT", 0, nullptr, " %", 0, false};
inline const SwitchSpec kFuzzSwitch {{449, 430, 599, 465}, kParamFuzzOn, "FUZZ"};
inline const KnobSpec kFuzzKnob {{449, 473, 599, 583}, 70, kParamFuzz, 0, 100, 50, "AMOUNT", 0,
                                 nullptr, " %", 0, false};
inline const VSTGUI::CRect kParallelLabelRect {617, 430, 767, 465};
// A logarithmic scale needs a minimum above zero.
inline const KnobSpec kCrossoverKnob {{617, 473, 767, 583}, 70, kParamDriveFilter, 10, 1000, 80,
                                      "CROSSOVER", 0, nullptr, " Hz", 0, true};
inline const VSTGUI::CRect kDriveMeterRect {130, 593, 750, 637};

// Bottom row.
inline const VSTGUI::CRect kCharacterRect {180, 658, 360, 718};
inline const SwitchSpec kAutoMakeupSwitch {{400, 658, 550, 718}, kParamAutoMakeup,
                                           "AUTO MAKEUP"};
inline const SwitchSpec kBypassSwitch {{590, 658, 700, 718}, kParamBypass, "BYPASS"};
// Its top 13 pixels overlap the character selector and the auto make-up switch; being added last,
// it lies above both.
inline const VSTGUI::CRect kOversampleRect {290, 705, 590, 744};
constexpr int32_t kOversampleDefaultIndex = 1;

} // namespace BrakCompressorProVST
