#pragma once

#include "../../parameters/parametertable.h"

#include <string>
#include <vector>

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

// The bundle's file of factory presets (presetturtle.h writes it).
constexpr const char* kPresetsName = "presets.ttl";

// The bundle's manifest.ttl: the plug-in's URI, its binary and its description file, and
// each of the presets of `presetUris`, described in the bundle's presets file.
std::string manifestTurtle (const std::vector<std::string>& presetUris = {});

// The plug-in's description (Brakmoor2_3.ttl): identity, class and every port, the
// controls and meters taken from the parameter table; with withUi, the editor's X11 UI
// too (in builds that make its module).
std::string pluginTurtle (const PluginIdentity& identity, bool withUi = false);

// A control port's value as written: a single float (what the port holds), always with a
// decimal point or an exponent, so that Turtle reads it as a number that is not an integer.
std::string turtleNumber (double value);

// A Turtle string literal.
std::string turtleString (const std::string& text);

// The symbol of a setting's or meter's port: "enabled" for the bypass (LV2's own bypass
// control), else portSymbol of its title.
std::string controlSymbol (const ParameterSpec& spec);

// A plain value as its port carries it: the bypass inverted (the enabled port: 1 processes,
// 0 bypasses), everything else as it is.
double portValue (const ParameterSpec& spec, double plain);

// A port symbol from a parameter title: lower case, every run of other characters one
// underscore ("Att/Rel" is att_rel).
std::string portSymbol (const char* title);

} // namespace Lv2
} // namespace BrakCompressorProVST
