/*
 * Builds the URIs and the Turtle text for the factory presets. Both the collision check and the
 * file text take their URIs from the same function, so the manifest's entries and the presets file
 * name the same subjects.
 */
#include "presetturtle.h"

#include "turtlewriter.h"
#include "../portlayout.h"

#include <sstream>

namespace BrakCompressorProVST {
namespace Lv2 {

std::string presetUri (const FactoryPreset& preset)
{
	return std::string (kPluginUri) + "/presets/" + portSymbol (preset.name.c_str ());
}

std::vector<std::string> presetUris (const std::vector<FactoryPreset>& presets, std::string& error)
{
	std::vector<std::string> uris;
	for (size_t i = 0; i < presets.size (); ++i)
	{
		const std::string uri = presetUri (presets[i]);
		// Different names can collapse to one symbol: "Warm Bus" and "warm-bus" both end in
		// warm_bus. Each new URI is compared with those already accepted, and uris[j] belongs to
		// presets[j].
		for (size_t j = 0; j < uris.size (); ++j)
			if (uris[j] == uri)
			{
				error = "the presets \"" + presets[j].name + "\" and \"" + presets[i].name +
				        "\" would have the same URI " + uri;
				return {};
			}
		uris.push_back (uri);
	}
	return uris;
}

std::string presetsTurtle (const std::vector<FactoryPreset>& presets)
{
	std::ostringstream out;
	out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
	    << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
	    << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
	for (const FactoryPreset& preset : presets)
	{
		out << "\n<" << presetUri (preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <"
		    << kPluginUri << "> ;\n\trdfs:label " << turtleString (preset.name) << " ;\n\tlv2:port ";
		// All ports are objects of a single lv2:port predicate, so commas separate them and the
		// full stop comes only after the last.
		for (int32_t i = 0; i < kSettingCount; ++i)
		{
			const ParameterSpec& spec = kParameterTable[size_t (i)];
			out << (i ? " , " : "") << "[\n\t\tlv2:symbol " << turtleString (controlSymbol (spec))
			    << " ;\n\t\tpset:value " << turtleNumber (portValue (spec, preset.plain[size_t (i)]))
			    << "\n\t]";
		}
		out << " .\n";
	}
	return out.str ();
}

} // namespace Lv2
} // namespace BrakCompressorProVST
