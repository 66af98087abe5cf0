// brak_lv2turtle: writes the LV2 bundle's manifest.ttl and Brakmoor2_3.ttl from the
// parameter table. Built for the build machine and run by the build, so the description
// always matches the table the plug-in is compiled from, and the module needs no extra
// export to describe itself.
//
//   brak_lv2turtle OUTDIR [--ui]
//
// --ui: the bundle carries the editor's UI module, which the description then declares.
#include "turtlewriter.h"

#include "../portlayout.h"
#include "../../identity/version.h"

#include <fstream>
#include <iostream>
#include <string>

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
	const bool withUi = argc == 3 && std::string (argv[2]) == "--ui";
	if (argc != 2 && !withUi)
	{
		std::cerr << "usage: brak_lv2turtle OUTDIR [--ui]\n";
		return 2;
	}
	const std::string dir = argv[1];
	// LV2 versions have two numbers after the major one: the project's second and third
	constexpr int version[] = {BRAK_VERSION_NUMBERS};
	const PluginIdentity identity {BRAK_PLUGIN_NAME, BRAK_VENDOR, BRAK_VENDOR_EMAIL, version[1],
	                               version[2]};
	if (!writeFile (dir + "/manifest.ttl", manifestTurtle ()) ||
	    !writeFile (dir + "/" + kDescriptionName, pluginTurtle (identity, withUi)))
	{
		std::cerr << "brak_lv2turtle: cannot write into " << dir << "\n";
		return 1;
	}
	return 0;
}
