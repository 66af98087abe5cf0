/*
 * Turns preset text into full sets of plain values in one pass over the lines. A name line appends
 * a preset already filled with initial values, and the setting lines after it overwrite single
 * entries of the last preset. The first fault fills the error text and discards what was read so
 * far.
 */
#include "presettable.h"

#include "../../parameters/parametertext.h"

namespace BrakCompressorProVST {
namespace Lv2 {

namespace {

FactoryPreset freshPreset (const std::string& name)
{
	FactoryPreset preset {name, {}};
	for (int32_t i = 0; i < kSettingCount; ++i)
		preset.plain[size_t (i)] = initialPlain (kParameterTable[size_t (i)]);
	return preset;
}

} // namespace

std::vector<FactoryPreset> readPresetTable (std::istream& in, std::string& error)
{
	std::vector<FactoryPreset> presets;
	std::string raw;
	for (int lineNumber = 1; std::getline (in, raw); ++lineNumber)
	{
		const std::string line = trimText (raw);
		const std::string where = "line " + std::to_string (lineNumber) + ": ";
		if (line.empty () || line[0] == '#')
			continue;
		if (line.front () == '[' && line.back () == ']')
		{
			// "[ Warm ]" gives "Warm"; "[]" leaves an empty name and is refused.
			const std::string name = trimText (line.substr (1, line.size () - 2));
			if (name.empty ())
			{
				error = where + "a preset without a name";
				return {};
			}
			for (const FactoryPreset& p : presets)
				if (p.name == name)
				{
					error = where + "a second preset named \"" + name + "\"";
					return {};
				}
			presets.push_back (freshPreset (name));
			continue;
		}
		if (presets.empty ())
		{
			error = where + "a setting before the first [Name]";
			return {};
		}
		const std::optional<PlainSetting> setting = readSettingText (line, error);
		if (!setting)
		{
			error = where + error;
			return {};
		}
		// The pointer difference is the setting's table row, which is also its index in plain; a
		// setting given twice keeps the later value.
		presets.back ().plain[size_t (setting->spec - kParameterTable.data ())] = setting->plain;
	}
	return presets;
}

} // namespace Lv2
} // namespace BrakCompressorProVST
