#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// One parameter value to apply, normalised as the host sends it.
struct ParameterAssignment
{
	Steinberg::Vst::ParamID id {0};
	Steinberg::Vst::ParamValue normalized {0.0};
};

// Resolves a parameter title and a value as a user types it ("Threshold" and "-30",
// "Ratio" and "4:1") through the plug-in's own controller:
//   1. the title names exactly one parameter (exact match first, then ignoring case);
//   2. the controller reads the text (getParamValueByString), as a host's text entry does;
//      for a stepped parameter whose reader refuses the text, the text may also be the
//      display string of one of its steps;
//   3. a number the plug-in silently limits to its range is refused: the plug-in's display
//      of the resolved value must read back as the number given.
// Throws HostError with a one-line reason.
ParameterAssignment resolveSetting (Steinberg::Vst::IEditController& controller,
                                    const std::string& title, const std::string& valueText);

// "Title=value" -> resolveSetting. Throws HostError.
ParameterAssignment parseSetting (Steinberg::Vst::IEditController& controller,
                                  const std::string& assignment);

// "ID=normalised" with the value in [0, 1]. With a controller, the ID must be one of its
// parameters. Throws HostError.
ParameterAssignment parseNormalizedAssignment (const std::string& assignment,
                                               Steinberg::Vst::IEditController* controller);

// Every --param ("ID=normalised") and then every --set ("Title=value") of a command line,
// in that order, so that a later value for the same parameter wins. --set needs the
// controller; without one it is refused. Throws HostError.
std::vector<ParameterAssignment> parseAssignments (Steinberg::Vst::IEditController* controller,
                                                   const std::vector<std::string>& params,
                                                   const std::vector<std::string>& sets);

} // namespace Host
} // namespace BrakCompressorProVST
