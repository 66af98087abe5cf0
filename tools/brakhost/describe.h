#pragma once

#include "hostlib/module.h"
#include "hostlib/plugininstance.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// What `brakhost info` reports: the factory, its classes and, once the plug-in has an
// edit controller, every parameter.
struct ModuleDescription
{
	std::string path;
	VST3::Hosting::FactoryInfo factory;
	std::vector<VST3::Hosting::ClassInfo> classes;
	bool hasController {false};
	std::vector<ParameterDescription> parameters;
	std::string instanceError; // why no instance could be made, if none could
};

ModuleDescription describeModule (const std::shared_ptr<Module>& module);

std::string describeAsText (const ModuleDescription& description);
nlohmann::ordered_json describeAsJson (const ModuleDescription& description);

// "automate|list" for the ParameterInfo flags.
std::string parameterFlagNames (Steinberg::int32 flags);

} // namespace Host
} // namespace BrakCompressorProVST
