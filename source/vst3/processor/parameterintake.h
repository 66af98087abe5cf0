#pragma once

#include "../../core/processorcore.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace BrakCompressorProVST {

// Takes the last usable point of every queue of the block, converts it to plain units
// with the parameter table and hands it to the core. Earlier points and sample offsets
// are ignored: settings are not smoothed. A point whose value is not a number or infinite
// is dropped (the setting keeps its value); any other value is held to [0, 1] before it is
// converted.
void applyParameterChanges (Steinberg::Vst::IParameterChanges& changes, ProcessorCore& core);

} // namespace BrakCompressorProVST
