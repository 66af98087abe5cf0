/*
 * Writes a plug-in's state to a preset file and prints the settings a preset holds. Saving sends
 * the settings through the processor in one block, brings the controller in line and then writes
 * the file; showing applies the file and asks the controller for each value's text. Each function
 * loads its own module and instance, and failures surface as exceptions.
 */
#include "preset.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"
#include "hostlib/presetfile.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <cstdio>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// One short block carries the settings into the processor.
constexpr int32 kSettingBlock = 32;

} // namespace

int runPresetSave (const PresetSaveOptions& options)
{
	const auto module = Module::load (options.bundle);
	PluginInstance plugin (module);
	const std::vector<ParameterAssignment> settings =
	    parseAssignments (plugin.controller (), options.params, options.sets);
	{
		OfflineProcessor runner (plugin, {48000.0, kSettingBlock, 2});
		for (const auto& a : settings)
			runner.addChange ({a.id, a.normalized, 0});
		// A failed block may not have taken the settings, so it stops here before a preset is
		// written.
		if (runner.processBlock (kSettingBlock) != kResultOk)
			throw HostError ("the plug-in failed to process the block carrying the settings");
	}
	plugin.syncControllerFromProcessor ();
	savePreset (plugin, options.output);
	return 0;
}

int runPresetShow (const std::string& bundle, const std::string& presetPath)
{
	const auto module = Module::load (bundle);
	PluginInstance plugin (module);
	applyPreset (plugin, presetPath);
	IEditController* controller = plugin.controller ();
	if (!controller)
		throw HostError ("the plug-in has no edit controller to display the settings");
	for (const ParameterDescription& p : plugin.parameters ())
	{
		// Read-only parameters are values the plug-in reports, not settings a user can make.
		if ((p.flags & ParameterInfo::kIsReadOnly) != 0)
			continue;
		String128 text {};
		controller->getParamStringByValue (p.id, controller->getParamNormalized (p.id), text);
		// String128 holds UTF-16; printf needs the converted UTF-8.
		std::string value = VST3::StringConvert::convert (text);
		if (!p.units.empty ())
			value += " " + p.units;
		std::printf ("%s = %s\n", p.title.c_str (), value.c_str ());
	}
	return 0;
}

} // namespace Host
} // namespace BrakCompressorProVST
