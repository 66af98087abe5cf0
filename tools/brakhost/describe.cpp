/*
 * Collects what a plug-in module says about itself and renders it as a text report or as JSON.
 * describeModule() gathers everything into a ModuleDescription, and the two renderers read only
 * that, so neither needs a live plug-in. A module whose plug-in cannot be instantiated is still
 * described: its factory and classes are kept and the error text takes the place of the
 * parameters.
 */
#include "describe.h"

#include "hostlib/hosterror.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdio>
#include <sstream>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

struct FlagName
{
	int32 flag;
	const char* name;
};

// The order here is the order of the names in the output. A bit without an entry gets no name and
// shows only in the numeric flags printed beside them.
constexpr FlagName kParameterFlags[] = {
    {ParameterInfo::kCanAutomate, "automate"},   {ParameterInfo::kIsReadOnly, "read-only"},
    {ParameterInfo::kIsWrapAround, "wrap-around"}, {ParameterInfo::kIsList, "list"},
    {ParameterInfo::kIsHidden, "hidden"},         {ParameterInfo::kIsProgramChange, "program-change"},
    {ParameterInfo::kIsBypass, "bypass"},
};

std::string factoryFlagNames (const VST3::Hosting::FactoryInfo& info)
{
	// The separator goes in front of each name but the first, so no flags at all give an empty
	// string.
	std::string names;
	auto add = [&] (bool on, const char* name) {
		if (on)
			names += (names.empty () ? "" : "|") + std::string (name);
	};
	add (info.classesDiscardable (), "classes discardable");
	add (info.licenseCheck (), "license check");
	add (info.componentNonDiscardable (), "component non discardable");
	add ((info.flags () & PFactoryInfo::kUnicode) != 0, "unicode");
	return names;
}

std::string quoted (const std::string& text) { return "\"" + text + "\""; }

} // namespace

// Tests each table entry against the mask and joins the matches: kCanAutomate (1) plus kIsList (8)
// makes 9, which gives "automate|list".
std::string parameterFlagNames (int32 flags)
{
	std::string names;
	for (const auto& entry : kParameterFlags)
	{
		if ((flags & entry.flag) != 0)
			names += (names.empty () ? "" : "|") + std::string (entry.name);
	}
	return names;
}

ModuleDescription describeModule (const std::shared_ptr<Module>& module)
{
	ModuleDescription description;
	// Factory and class data are read before an instance is tried, so they survive a failure
	// below.
	description.path = module->getPath ();
	description.factory = module->getFactory ().info ();
	description.classes = module->getFactory ().classInfos ();
	// The instance lives only inside this block. A HostError becomes part of the description,
	// while other exceptions pass to the caller. If parameters () is what throws, hasController
	// has already been set, so instanceError has to be checked before it.
	try
	{
		PluginInstance instance (module);
		description.hasController = instance.controller () != nullptr;
		description.parameters = instance.parameters ();
	}
	catch (const HostError& error)
	{
		description.instanceError = error.what ();
	}
	return description;
}

std::string describeAsText (const ModuleDescription& d)
{
	std::ostringstream out;
	out << "Module       " << d.path << "\n";
	out << "Factory      vendor " << quoted (d.factory.vendor ()) << ", url "
	    << quoted (d.factory.url ()) << ", e-mail " << quoted (d.factory.email ()) << "\n";
	out << "             flags " << d.factory.flags () << " (" << factoryFlagNames (d.factory)
	    << ")\n";
	out << "Classes      " << d.classes.size () << "\n";
	for (size_t i = 0; i < d.classes.size (); ++i)
	{
		const auto& c = d.classes[i];
		out << "  [" << i << "] " << c.name () << "\n";
		out << "      class ID        " << c.ID ().toString () << "\n";
		out << "      category        " << c.category () << "\n";
		out << "      sub-categories  " << c.subCategoriesString () << "\n";
		out << "      vendor          " << c.vendor () << "\n";
		out << "      version         " << c.version () << "\n";
		out << "      SDK version     " << c.sdkVersion () << "\n";
		out << "      cardinality     " << c.cardinality () << "\n";
		out << "      class flags     " << c.classFlags () << "\n";
	}
	// The error is tested first because hasController is also false when no instance could be
	// made, and that must not be reported as a plug-in without a controller.
	if (!d.instanceError.empty ())
	{
		out << "Parameters   unknown: " << d.instanceError << "\n";
		return out.str ();
	}
	if (!d.hasController)
	{
		out << "Parameters   none (the plug-in has no edit controller)\n";
		return out.str ();
	}
	out << "Parameters   " << d.parameters.size () << "\n";
	char line[512];
	// The heading uses the same column widths as the rows below, so the two formats must change
	// together. The widths are minimums: a longer title pushes the rest of its row to the right.
	std::snprintf (line, sizeof (line), "  %6s  %-24s %-6s %-22s %5s  %s\n", "ID", "title", "units",
	               "default", "steps", "flags");
	out << line;
	for (const auto& p : d.parameters)
	{
		char fallback[32];
		std::snprintf (fallback, sizeof (fallback), "%.6g", p.defaultNormalized);
		// The normalised default comes first, followed by the plug-in's own wording if it has one:
		// 0.5 with the display text "-20" shows as "0.5 (-20)".
		const std::string shownDefault =
		    std::string (fallback) + (p.defaultDisplay.empty () ? "" : " (" + p.defaultDisplay + ")");
		std::snprintf (line, sizeof (line), "  %6u  %-24s %-6s %-22s %5d  %d %s\n", p.id,
		               p.title.c_str (), p.units.c_str (), shownDefault.c_str (), p.stepCount,
		               p.flags, parameterFlagNames (p.flags).c_str ());
		out << line;
	}
	return out.str ();
}

// Uses ordered_json so that keys appear in the order they are set here. Unlike the text report it
// does not stop at an error: every key is written, with "error" added only when instantiation
// failed.
nlohmann::ordered_json describeAsJson (const ModuleDescription& d)
{
	nlohmann::ordered_json json;
	json["module"] = d.path;
	json["factory"] = {
	    {"vendor", d.factory.vendor ()},
	    {"url", d.factory.url ()},
	    {"email", d.factory.email ()},
	    {"flags", d.factory.flags ()},
	};
	// Set to an array explicitly, so that a module without classes gives [] and not null.
	json["classes"] = nlohmann::ordered_json::array ();
	for (const auto& c : d.classes)
	{
		// A braced list made up of string-and-value pairs becomes a JSON object, so each push_back
		// adds one object.
		json["classes"].push_back ({
		    {"cid", c.ID ().toString ()},
		    {"category", c.category ()},
		    {"name", c.name ()},
		    {"vendor", c.vendor ()},
		    {"version", c.version ()},
		    {"sdkVersion", c.sdkVersion ()},
		    {"subCategories", c.subCategories ()},
		    {"classFlags", c.classFlags ()},
		    {"cardinality", c.cardinality ()},
		});
	}
	json["controller"] = d.hasController;
	if (!d.instanceError.empty ())
		json["error"] = d.instanceError;
	// Stays [] without a controller or after an error; "controller" and "error" tell these cases
	// apart from a plug-in with no parameters.
	json["parameters"] = nlohmann::ordered_json::array ();
	for (const auto& p : d.parameters)
	{
		json["parameters"].push_back ({
		    {"id", p.id},
		    {"title", p.title},
		    {"shortTitle", p.shortTitle},
		    {"units", p.units},
		    {"defaultNormalized", p.defaultNormalized},
		    {"defaultDisplay", p.defaultDisplay},
		    {"stepCount", p.stepCount},
		    {"flags", p.flags},
		    {"flagNames", parameterFlagNames (p.flags)},
		    {"unitId", p.unitId},
		});
	}
	return json;
}

} // namespace Host
} // namespace BrakCompressorProVST
