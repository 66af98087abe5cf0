#pragma once

#include "plugininstance.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// What a .vstpreset file holds, as read from it.
struct PresetContents
{
	VST3::UID classId;                    // the processor class the preset was saved from
	std::vector<uint8_t> componentState;  // the processor's state chunk
	std::vector<uint8_t> controllerState; // the controller's chunk; empty when absent
};

// Writes the instance's processor state (and the controller's, when it gives one) as a
// VST 3 preset file through the SDK's PresetFile. Throws HostError.
void savePreset (PluginInstance& plugin, const std::string& path);

// Reads a VST 3 preset file through the SDK's PresetFile. Throws HostError when the file
// cannot be read, is no preset file, or has no processor state chunk.
PresetContents readPreset (const std::string& path);

// Loads a preset into the instance as a host does: processor state, the same bytes to the
// controller, then the controller's own chunk if there is one. Refused with HostError,
// before anything changes, when the preset belongs to another class or its processor
// state is shorter than the record this plug-in writes (a truncated file).
void applyPreset (PluginInstance& plugin, const std::string& path);

} // namespace Host
} // namespace BrakCompressorProVST
