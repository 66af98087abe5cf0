/*
 * Turns the command line's preset and --set texts into data for the core in two steps. Reading
 * comes first and touches no core, so a bad text ends in an error with nothing half applied. A
 * preset file travels as a record with its groups, a factory preset as id and value pairs, and the
 * --set pairs are appended after either. Applying then restores the record, if there is one, and
 * plays the pairs from front to back.
 */
#include "startsettings.h"

#include "factorypresettable.h"
#include "presetfile.h"

#include "../lv2/turtle/presettable.h"
#include "../parameters/parametertext.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace BrakCompressorProVST {
namespace Standalone {

namespace {

std::vector<Lv2::FactoryPreset> factoryPresets ()
{
	std::istringstream in (kFactoryPresetTable);
	std::string error;
	// The build reads the same table for both plug-in formats and stops on a fault, so a
	// fault cannot reach here; an empty list would only make every name unknown.
	return Lv2::readPresetTable (in, error);
}

std::string lowered (std::string text)
{
	// The lambda takes unsigned char because std::tolower is undefined for the negative values a
	// plain char can hold for non-ASCII bytes.
	std::transform (text.begin (), text.end (), text.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
	return text;
}

// A file when it names one: a path or the preset file's extension.
bool namesAFile (const std::string& preset)
{
	const std::string extension = ".vstpreset";
	const std::string low = lowered (preset);
	// The size test keeps the start position from wrapping below zero: "My.VSTPRESET" has 12
	// characters and the extension 10, so the comparison starts at 2. A bare ".vstpreset" is no
	// longer than the extension and counts as a name.
	return preset.find ('/') != std::string::npos ||
	       (low.size () > extension.size () &&
	        low.compare (low.size () - extension.size (), extension.size (), extension) == 0);
}

// The factory preset named `name`, exactly or ignoring case.
const Lv2::FactoryPreset* findFactoryPreset (const std::vector<Lv2::FactoryPreset>& presets,
                                             const std::string& name)
{
	// The exact pass covers the whole list first, so of two names that differ only in case the one
	// spelled as asked wins, wherever it stands.
	for (const auto& preset : presets)
		if (preset.name == name)
			return &preset;
	for (const auto& preset : presets)
		if (lowered (preset.name) == lowered (name))
			return &preset;
	return nullptr;
}

std::string joined (const std::vector<std::string>& names)
{
	std::string text;
	for (const auto& name : names)
		text += (text.empty () ? "" : ", ") + name;
	return text;
}

} // namespace

std::vector<std::string> factoryPresetNames ()
{
	std::vector<std::string> names;
	for (const auto& preset : factoryPresets ())
		names.push_back (preset.name);
	return names;
}

std::optional<StartSettings> readStartSettings (const CommandLine& line, std::string& error)
{
	StartSettings settings;
	if (!line.preset.empty () && namesAFile (line.preset))
	{
		StateRecord record;
		StateGroups groups;
		if (!readPresetFile (line.preset, record, groups, error))
			return std::nullopt;
		settings.presetRecord = record;
		settings.presetGroups = groups;
	}
	else if (!line.preset.empty ())
	{
		// Held in a local because findFactoryPreset returns a pointer into this list.
		const auto presets = factoryPresets ();
		const auto* preset = findFactoryPreset (presets, line.preset);
		if (!preset)
		{
			error = "--preset: no factory preset is named '" + line.preset + "' (the presets: " +
			        joined (factoryPresetNames ()) + ")";
			return std::nullopt;
		}
		// Id and value are matched by index alone, so the preset's values must stand in the order
		// of kParameterTable's first kSettingCount rows.
		for (int32_t i = 0; i < kSettingCount; ++i)
			settings.values.push_back ({static_cast<uint32_t> (kParameterTable[size_t (i)].id),
			                            preset->plain[size_t (i)]});
	}
	for (const auto& text : line.sets)
	{
		std::string why;
		const auto setting = readSettingText (text, why);
		if (!setting)
		{
			error = "--set \"" + text + "\": " + why;
			return std::nullopt;
		}
		settings.values.push_back ({static_cast<uint32_t> (setting->spec->id), setting->plain});
	}
	return settings;
}

void applyStartSettings (const StartSettings& settings, ProcessorCore& core)
{
	// Restoring after the pairs would overwrite --set values for settings the record holds.
	if (settings.presetRecord)
		core.restoreState (*settings.presetRecord, settings.presetGroups);
	for (const auto& value : settings.values)
		core.setPlainValue (value.id, value.plain);
}

} // namespace Standalone
} // namespace BrakCompressorProVST
