#pragma once

#include "presettable.h"

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Lv2 {

// A factory preset's URI: the plug-in's, then "/presets/" and portSymbol of its name.
std::string presetUri (const FactoryPreset& preset);

// The URIs of all presets, or, when two names give the same URI, nothing, with `error`
// naming them.
std::vector<std::string> presetUris (const std::vector<FactoryPreset>& presets,
                                     std::string& error);

// The presets file: one pset:Preset per factory preset, labelled with its name, with the
// value of every setting's port (plain units; the bypass as the enabled port), as hosts
// apply it through lilv's state or their own reading of LV2's preset vocabulary.
std::string presetsTurtle (const std::vector<FactoryPreset>& presets);

} // namespace Lv2
} // namespace BrakCompressorProVST
