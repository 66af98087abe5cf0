#pragma once

// A setting's current plain value, as a CLAP host reads it back (params.get_value): the
// core's settings in the parameter's own units, list indices and switches as whole numbers.

#include "../dsp/settings.h"
#include "../parameters/parameterid.h"

namespace BrakCompressorProVST {
namespace Clap {

// False for a meter or an identifier that is not a setting.
bool plainSettingValue (const Settings& settings, ParameterId id, double& plain);

} // namespace Clap
} // namespace BrakCompressorProVST
