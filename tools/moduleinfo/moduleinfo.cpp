// moduleinfo: loads a built VST 3 bundle through our host code and writes
// Contents/Resources/moduleinfo.json, the description that VST 3.7.5+ hosts read to list
// a module's classes without loading it.
//
//   brak_moduleinfo BUNDLE VERSION
#include "hostlib/hosterror.h"
#include "hostlib/module.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace BrakCompressorProVST::Host;

namespace {

nlohmann::ordered_json describe (const Module& module, const std::string& version)
{
	const auto& factory = module.getFactory ();
	const VST3::Hosting::FactoryInfo info = factory.info ();

	nlohmann::ordered_json json;
	json["Name"] = module.getName ();
	json["Version"] = version;
	json["Factory Info"] = {
	    {"Vendor", info.vendor ()},
	    {"URL", info.url ()},
	    {"E-Mail", info.email ()},
	    {"Flags",
	     {
	         {"Unicode", (info.flags () & Steinberg::PFactoryInfo::kUnicode) != 0},
	         {"Classes Discardable", info.classesDiscardable ()},
	         {"Component Non Discardable", info.componentNonDiscardable ()},
	     }},
	};
	// No class of ours replaces an older one.
	json["Compatibility"] = nlohmann::ordered_json::array ();
	json["Classes"] = nlohmann::ordered_json::array ();
	for (const auto& c : factory.classInfos ())
	{
		json["Classes"].push_back ({
		    {"CID", c.ID ().toString ()},
		    {"Category", c.category ()},
		    {"Name", c.name ()},
		    {"Vendor", c.vendor ()},
		    {"Version", c.version ()},
		    {"SDKVersion", c.sdkVersion ()},
		    {"Sub Categories", c.subCategories ()},
		    {"Class Flags", c.classFlags ()},
		    {"Cardinality", c.cardinality ()},
		    {"Snapshots", nlohmann::ordered_json::array ()},
		});
	}
	return json;
}

// Written beside the destination and renamed over it, so a host never reads half a file.
void writeAtomically (const std::string& path, const std::string& text)
{
	const std::string temp = path + ".tmp";
	{
		std::ofstream out (temp, std::ios::binary | std::ios::trunc);
		out << text;
		out.close ();
		if (!out)
		{
			std::remove (temp.c_str ());
			throw HostError ("cannot write " + temp);
		}
	}
#if defined(_WIN32)
	// rename() on Windows refuses to replace an existing file.
	const bool renamed = MoveFileExA (temp.c_str (), path.c_str (), MOVEFILE_REPLACE_EXISTING) != 0;
#else
	const bool renamed = std::rename (temp.c_str (), path.c_str ()) == 0;
#endif
	if (!renamed)
	{
		std::remove (temp.c_str ());
		throw HostError ("cannot write " + path);
	}
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 3)
	{
		std::cerr << "usage: brak_moduleinfo BUNDLE VERSION\n";
		return 2;
	}
	try
	{
		const std::string bundle = argv[1];
		std::string json;
		{
			const auto module = Module::load (bundle);
			if (!module->isBundle ())
				throw HostError ("not a bundle folder: " + bundle);
			json = describe (*module, argv[2]).dump (2) + "\n";
		}
		writeAtomically (bundle + "/Contents/Resources/moduleinfo.json", json);
		return 0;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_moduleinfo: " << e.what () << "\n";
		return 1;
	}
}
