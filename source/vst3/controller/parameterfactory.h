#pragma once

#include "../../parameters/parametertable.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace BrakCompressorProVST {

// Builds the SDK parameter object of one table row (RangeParameter, StringListParameter
// or a plain switch Parameter) with its title, units, range, default, steps and flags.
// The caller owns the returned object (one reference).
Steinberg::Vst::Parameter* createParameter (const ParameterSpec& spec);

} // namespace BrakCompressorProVST
