#pragma once

#include "../../parameters/parameterid.h"

#include <array>
#include <cstdint>
#include <optional>

namespace BrakCompressorProVST {

// How each editable parameter maps onto its control's plain value (dB, %, Hz, a step or
// an on/off state) and back. One table, used both when the editor loads the current
// values and when a control reports a change.

// The controls' parameters, in the order the editor loads them at open.
constexpr std::array<uint32_t, 16> kBoundParameters {
    kParamInputGain,   kParamThreshold,  kParamRatio,        kParamAttRel,
    kParamAutoMakeup,  kParamOutputGain, kParamSaturation,   kParamBypass,
    kParamOverdriveOn, kParamOverdrive,  kParamDistortionOn, kParamDistortion,
    kParamFuzzOn,      kParamFuzz,       kParamDriveFilter,  kParamOversample};

// Plain control value for a normalised parameter value; nothing for a parameter that has
// no control (the meters and unknown identifiers).
std::optional<float> controlValueFromNormalized (uint32_t id, double normalized);

// Normalised value to send for a control's plain value; nothing for a tag outside the
// table.
std::optional<double> normalizedFromControlValue (uint32_t id, float controlValue);

} // namespace BrakCompressorProVST
