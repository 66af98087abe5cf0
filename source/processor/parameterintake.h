#pragma once

#include "sharedsettings.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace BrakCompressorProVST {

struct IntakeResult
{
	bool oversampleChanged = false; // "Oversample" moved to another index
};

// Takes the last usable point of every queue of the block, converts it to plain units and
// stores it. Earlier points and sample offsets are ignored: settings are not smoothed.
// A point whose value is not a number or infinite is dropped (the setting keeps its
// value); any other value is held to [0, 1] before it is converted.
IntakeResult applyParameterChanges (Steinberg::Vst::IParameterChanges& changes,
                                    SharedSettings& settings);

} // namespace BrakCompressorProVST
