// brak_lv2turtle: writes the LV2 bundle's manifest.ttl and Brakmoor2_3.ttl from the
// parameter table. Built for the build machine and run by the build, so the description
// always matches the table the plug-in is compiled from, and the module needs no extra
// export to describe itself.
//
//   brak_lv2turtle OUTDIR [--ui] [--presets TABLE]
//
// --ui: the bundle carries the editor's UI module, which the description then declares.
// --presets: the factory preset table (resource/presets/presets.txt), written as the
// bundle's presets.ttl and listed in the manifest. A fault in the table fails the build.
#include "presetturtle.h"
#include "turtlewriter.h"

#include "../portlayout.h"
#include "../../identity/version.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace BrakCompressorProVST::Lv2;

namespace {

bool writeFile (const std::string& path, const std::string& text)
{
	std::ofstream out (path, std::ios::binary | std::ios::trunc);
	out << text;
	return bool (out.flush ());
}

} // namespace

int main (int argc, char* argv[])
{
	bool withUi = false;
	std::string presetTable;
	bool usage = argc < 2;
	for (int i = 2; i < argc && !usage; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "--ui")
			withUi = true;
		else if (arg == "--presets" && i + 1 < argc)
			presetTable = argv[++i];
		else
			usage = true;
	}
	if (usage)
	{
		std::cerr << "usage: brak_lv2turtle OUTDIR [--ui] [--presets TABLE]\n";
		return 2;
	}
	const std::string dir = argv[1];

	std::vector<FactoryPreset> presets;
	std::vector<std::string> uris;
	if (!presetTable.empty ())
	{
		std::ifstream in (presetTable);
		std::string error;
		if (in)
			presets = readPresetTable (in, error);
		else
			error = "cannot read it";
		if (error.empty ())
			uris = presetUris (presets, error);
		if (!error.empty ())
		{
			std::cerr << "brak_lv2turtle: " << presetTable << ": " << error << "\n";
			return 1;
		}
	}
	// LV2 versions have two numbers after the major one: the project's second and third
	constexpr int version[] = {BRAK_VERSION_NUMBERS};
	const PluginIdentity identity {BRAK_PLUGIN_NAME, BRAK_VENDOR, BRAK_VENDOR_EMAIL, version[1],
	                               version[2]};
	if (!writeFile (dir + "/manifest.ttl", manifestTurtle (uris)) ||
	    !writeFile (dir + "/" + kDescriptionName, pluginTurtle (identity, withUi)) ||
	    (!presets.empty () && !writeFile (dir + "/" + kPresetsName, presetsTurtle (presets))))
	{
		std::cerr << "brak_lv2turtle: cannot write into " << dir << "\n";
		return 1;
	}
	return 0;
}
