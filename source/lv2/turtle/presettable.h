#pragma once

// The factory preset table (resource/presets/presets.txt), read for the LV2 bundle: each
// "[Name]" starts a preset, each "Title=value" line below it is a setting read by the
// parameter table's text reader, "#" starts a comment line. A setting a preset does not
// list keeps the value of a fresh instance.

#include "../../parameters/parametertable.h"

#include <array>
#include <istream>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Lv2 {

struct FactoryPreset
{
	std::string name;
	std::array<double, kSettingCount> plain; // every setting in table order, plain units
};

// The presets in the table's order, or, on the first fault (a setting outside a preset, a
// text that names no setting or value, an empty or repeated name), nothing, with `error`
// saying which line.
std::vector<FactoryPreset> readPresetTable (std::istream& in, std::string& error);

} // namespace Lv2
} // namespace BrakCompressorProVST
