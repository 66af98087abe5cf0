#pragma once

#include "../../core/metervalues.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace BrakCompressorProVST {

// Sends the six meter values of a block to the host as output parameter changes, one
// point each at sample offset 0, in the order of kMeterOutputs. A meter whose queue the
// host refuses is skipped.
void writeMeterOutputs (Steinberg::Vst::IParameterChanges& outputChanges,
                        const MeterValues& meters);

} // namespace BrakCompressorProVST
