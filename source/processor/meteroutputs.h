#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace BrakCompressorProVST {

struct BlockMeters;

// Sends the six meter values of a block to the host as output parameter changes, one
// point each at sample offset 0, in this order: gain reduction, drive, input left, input
// right, output left, output right. A meter whose queue the host refuses is skipped.
void writeMeterOutputs (Steinberg::Vst::IParameterChanges& outputChanges,
                        const BlockMeters& meters);

// A bypassed block: the raw input peaks on both input and output meters, no reduction and
// no drive.
void writeBypassMeterOutputs (Steinberg::Vst::IParameterChanges& outputChanges, float peakL,
                              float peakR);

} // namespace BrakCompressorProVST
