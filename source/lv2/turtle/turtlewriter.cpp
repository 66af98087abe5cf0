/*
 * Generates the bundle's manifest and plug-in description as Turtle text. The plug-in text is one
 * long statement: identity first, then the audio ports, then a control port for each parameter
 * table row, with the UI as a second statement when asked for. Small helpers produce numbers,
 * quoted strings, symbols and port values, and the preset writer uses them too, so a preset refers
 * to a port by the same symbol the description gives it.
 */
#include "turtlewriter.h"

#include "../portlayout.h"
#include "../uiidentity.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace BrakCompressorProVST {
namespace Lv2 {

namespace {

// The ui prefix is declared even when no UI is written; Turtle allows a prefix that is not used.
const char* const kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

} // namespace

std::string turtleNumber (double value)
{
	char text[32];
	// Nine significant digits are enough to read back the same float. The narrowing to float comes
	// first, so 0.1 is written as 0.100000001.
	std::snprintf (text, sizeof text, "%.9g", double (float (value)));
	std::string s = text;
	// 20 prints as "20" and becomes "20.0", while "1e-05" already has an exponent and stays as it
	// is.
	if (s.find_first_of (".e") == std::string::npos)
		s += ".0";
	return s;
}

std::string turtleString (const std::string& text)
{
	std::string q = "\"";
	for (char c : text)
	{
		// A quote would end the literal early and a backslash would start an escape, so each gets
		// a backslash in front.
		if (c == '"' || c == '\\')
			q += '\\';
		q += c;
	}
	return q + "\"";
}

std::string controlSymbol (const ParameterSpec& spec)
{
	return spec.isBypass ? "enabled" : portSymbol (spec.title);
}

double portValue (const ParameterSpec& spec, double plain)
{
	return spec.isBypass ? 1.0 - plain : plain;
}

namespace {

// LV2's unit for a table unit text, empty for none.
std::string unitOf (const char* units)
{
	if (!units)
		return {};
	const std::string u = units;
	if (u == "dB")
		return "units:db";
	if (u == "%")
		return "units:pc";
	if (u == "Hz")
		return "units:hz";
	return {};
}

// Writes one bracketed port without a separator after it; the caller puts the comma between ports.
void audioPort (std::ostream& out, uint32_t index, bool input, const char* symbol,
                const char* name)
{
	out << "\t[\n\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
	    << "\t\tlv2:index " << index << " ;\n\t\tlv2:symbol " << turtleString (symbol) << " ;\n"
	    << "\t\tlv2:name " << turtleString (name) << "\n\t]";
}

void controlPort (std::ostream& out, uint32_t index, const ParameterSpec& spec)
{
	// Meters are the plug-in's results, so their ports are outputs; every other kind is an input.
	const bool output = spec.kind == ParameterKind::meter;
	out << "\t[\n\t\ta lv2:" << (output ? "OutputPort" : "InputPort") << " , lv2:ControlPort ;\n"
	    << "\t\tlv2:index " << index << " ;\n";
	out << "\t\tlv2:symbol " << turtleString (controlSymbol (spec)) << " ;\n";
	if (spec.isBypass) // the host's own bypass control: 1 processes, 0 bypasses
		out << "\t\tlv2:name \"Enabled\" ;\n\t\tlv2:designation lv2:enabled ;\n";
	else
		out << "\t\tlv2:name " << turtleString (spec.title) << " ;\n";
	// Only the default goes through portValue. Inverting a 0 to 1 switch merely swaps its ends, so
	// the bounds can be written as they stand. The maximum ends without a semicolon because each
	// optional property below brings its own in front.
	out << "\t\tlv2:default " << turtleNumber (portValue (spec, initialPlain (spec))) << " ;\n"
	    << "\t\tlv2:minimum " << turtleNumber (spec.minPlain) << " ;\n"
	    << "\t\tlv2:maximum " << turtleNumber (spec.maxPlain);
	const std::string unit = unitOf (spec.units);
	if (!unit.empty ())
		out << " ;\n\t\tunits:unit " << unit;
	if (spec.kind == ParameterKind::toggle)
		out << " ;\n\t\tlv2:portProperty lv2:toggled , lv2:integer";
	if (spec.kind == ParameterKind::list)
	{
		// An entry's value is its index, so three entries get the scale points 0.0, 1.0 and 2.0.
		out << " ;\n\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint ";
		for (int32_t e = 0; e < spec.entryCount; ++e)
			out << (e ? " , " : "") << "[\n\t\t\trdfs:label " << turtleString (spec.entries[e])
			    << " ;\n\t\t\trdf:value " << turtleNumber (e) << "\n\t\t]";
	}
	out << "\n\t]";
}

// The editor as an X11 UI in its own module. It needs the host's window and idle calls,
// resizes and brackets gestures when the host offers that, and is told the meters.
void editorUi (std::ostream& out)
{
	out << "<" << kUiUri << ">\n\ta ui:X11UI ;\n\tui:binary <" << kUiBinaryName << "> ;\n"
	    << "\tlv2:requiredFeature ui:idleInterface , ui:parent ;\n"
	    << "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
	    << "\tlv2:extensionData ui:idleInterface , ui:resize";
	// The rows from kSettingCount on are the meters. Their symbols must equal those written by
	// controlPort, which holds because controlSymbol falls back to portSymbol for any row that is
	// not the bypass.
	for (int32_t i = kSettingCount; i < kParameterCount; ++i)
		out << " ;\n\tui:portNotification [\n\t\tui:plugin <" << kPluginUri << "> ;\n"
		    << "\t\tlv2:symbol " << turtleString (portSymbol (kParameterTable[size_t (i)].title))
		    << " ;\n\t\tui:protocol ui:floatProtocol\n\t]";
	out << " .\n";
}

} // namespace

std::string portSymbol (const char* title)
{
	std::string symbol;
	bool gap = false;
	for (const char* c = title; *c; ++c)
	{
		// std::isalnum is undefined for negative values, which a plain char may hold for bytes
		// above 127.
		const auto ch = static_cast<unsigned char> (*c);
		if (std::isalnum (ch))
		{
			// The underscore is written only once another letter or digit follows, so separators
			// at either end leave no trace: " Mix (%) " gives "mix".
			if (gap && !symbol.empty ())
				symbol += '_';
			symbol += char (std::tolower (ch));
			gap = false;
		}
		else
			gap = true;
	}
	// An LV2 symbol may not be empty or begin with a digit: "2nd Knee" becomes "_2nd_knee", and a
	// title without letters or digits becomes "_".
	if (symbol.empty () || std::isdigit (static_cast<unsigned char> (symbol[0])))
		symbol.insert (0, "_");
	return symbol;
}

std::string manifestTurtle (const std::vector<std::string>& presetUris)
{
	std::ostringstream out;
	// The pset prefix is declared only when preset entries, its sole users here, will follow.
	out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
	    << (presetUris.empty () ? "" : "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n")
	    << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
	    << "<" << kPluginUri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << kBinaryName
	    << "> ;\n\trdfs:seeAlso <" << kDescriptionName << "> .\n";
	// Hosts list a plug-in's presets from the manifest and read their values on demand.
	for (const std::string& uri : presetUris)
		out << "\n<" << uri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << kPluginUri
		    << "> ;\n\trdfs:seeAlso <" << kPresetsName << "> .\n";
	return out.str ();
}

std::string pluginTurtle (const PluginIdentity& id, bool withUi)
{
	std::ostringstream out;
	out << kPrefixes << "<" << kPluginUri << ">\n"
	    << "\ta lv2:Plugin , lv2:CompressorPlugin , doap:Project ;\n"
	    << "\tdoap:name " << turtleString (id.name) << " ;\n"
	    << "\tdoap:maintainer [\n\t\tfoaf:name " << turtleString (id.vendor) << " ;\n"
	    << "\t\tfoaf:mbox <mailto:" << id.vendorEmail << ">\n\t] ;\n"
	    << "\tlv2:minorVersion " << id.minorVersion << " ;\n"
	    << "\tlv2:microVersion " << id.microVersion << " ;\n"
	    << "\tlv2:optionalFeature lv2:hardRTCapable ;\n"
	    << (withUi ? std::string ("\tui:ui <") + kUiUri + "> ;\n" : std::string ())
	    << "\tlv2:port\n";
	audioPort (out, kAudioInLeft, true, "in_l", "In L");
	out << " ,\n";
	audioPort (out, kAudioInRight, true, "in_r", "In R");
	out << " ,\n";
	audioPort (out, kAudioOutLeft, false, "out_l", "Out L");
	out << " ,\n";
	audioPort (out, kAudioOutRight, false, "out_r", "Out R");
	// Table row 0 lands on port 4, right after the four audio ports, and the rest follow in table
	// order. The comma is written before each port, so none is left hanging after the last.
	for (int32_t i = 0; i < kParameterCount; ++i)
	{
		out << " ,\n";
		controlPort (out, portOfTableIndex (i), kParameterTable[size_t (i)]);
	}
	out << " .\n";
	// The editor is a subject of its own, so it can start only after the full stop that closes the
	// plug-in's statement.
	if (withUi)
	{
		out << "\n";
		editorUi (out);
	}
	return out.str ();
}

} // namespace Lv2
} // namespace BrakCompressorProVST
