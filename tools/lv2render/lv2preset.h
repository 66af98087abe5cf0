#pragma once

// An LV2 plug-in's presets as hosts find and apply them: listed from the bundle's data
// (pset:Preset resources related to the plug-in), loaded on demand and applied through
// lilv's state API, which sets each port the preset holds through the host's callback.

#include "lv2host.h"

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct Lv2Preset
{
	std::string uri;
	std::string label; // rdfs:label, what hosts show
};

// Every preset the world knows for the bundle's plug-in, in URI order. Loads each.
std::vector<Lv2Preset> listPresets (const Lv2Bundle& bundle);

// Applies the preset of this URI or label to the running instance: lilv reads it into a
// state (lilv_state_new_from_world) and restores it onto the instance
// (lilv_state_restore), each port value reaching the runner's control ports, as jalv and
// other lilv hosts do it. A port value of a type other than a float, double, int or bool
// atom, or for a port the plug-in lacks, is an error. Throws HostError.
void applyPreset (const Lv2Bundle& bundle, Lv2Runner& runner, const std::string& preset);

struct PresetPortValue
{
	uint32_t port; // the port's index
	float value;
};

// The port values the preset (URI or label) holds, as lilv reads them from its state, in
// port order, without an instance. Throws HostError as applyPreset does.
std::vector<PresetPortValue> presetPortValues (const Lv2Bundle& bundle, const std::string& preset);

} // namespace Host
} // namespace BrakCompressorProVST
