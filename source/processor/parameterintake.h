#pragma once

#include "sharedsettings.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace BrakCompressorProVST {

struct IntakeResult
{
	bool attRelApplied = false;     // an "Att/Rel" point arrived, changed or not
	bool oversampleChanged = false; // "Oversample" moved to another index
};

// Takes the last point of every queue of the block, converts it to plain units and
// stores it. Earlier points and sample offsets are ignored: settings are not smoothed.
IntakeResult applyParameterChanges (Steinberg::Vst::IParameterChanges& changes,
                                    SharedSettings& settings);

} // namespace BrakCompressorProVST
