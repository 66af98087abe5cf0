#pragma once

#include <string>

namespace BrakCompressorProVST {
namespace Lv2 {

struct PluginIdentity
{
	const char* name;
	const char* vendor;
	const char* vendorEmail;
	int minorVersion;
	int microVersion;
};

// The bundle's manifest.ttl: the plug-in's URI, its binary and its description file.
std::string manifestTurtle ();

// The plug-in's description (Brakmoor2_3.ttl): identity, class and every port, the
// controls and meters taken from the parameter table; with withUi, the editor's X11 UI
// too (in builds that make its module).
std::string pluginTurtle (const PluginIdentity& identity, bool withUi = false);

// A port symbol from a parameter title: lower case, every run of other characters one
// underscore ("Att/Rel" is att_rel).
std::string portSymbol (const char* title);

} // namespace Lv2
} // namespace BrakCompressorProVST
