#pragma once

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct PresetSaveOptions
{
	std::string bundle;
	std::string output; // .vstpreset file
	std::vector<std::string> params;
	std::vector<std::string> sets;
};

// Sets up a fresh instance, gives the settings to its processor as a host does (as
// parameter changes of one block) and writes the processor's state as a VST 3 preset.
int runPresetSave (const PresetSaveOptions& options);

// Loads a preset into a fresh instance and prints "Title = value" for every setting, as
// the plug-in displays it.
int runPresetShow (const std::string& bundle, const std::string& presetPath);

} // namespace Host
} // namespace BrakCompressorProVST
