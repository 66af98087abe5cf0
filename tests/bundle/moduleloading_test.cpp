// Loading modules through our host code: good bundles, bad files, and the module
// description written beside the built bundle.
#include "bundletesting.h"

#include "hostlib/hosterror.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <dlfcn.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace BundleTesting {
namespace {

std::string errorOf (const std::string& path)
{
	try
	{
		Host::Module::load (path);
	}
	catch (const Host::HostError& error)
	{
		return error.what ();
	}
	return {};
}

// Stands for a plain text file named like a library, made by the test.
const std::string kTextFile = "<text file>";

TEST (ModuleLoading, LoadsTheBundleFolderAndItsLibrary)
{
	for (const std::string& path :
	     {std::string (BRAK_BUNDLE_DIR), Host::Module::libraryPathInBundle (BRAK_BUNDLE_DIR)})
	{
		auto module = Host::Module::load (path);
		EXPECT_EQ (module->getName (), "Brakmoor2_3") << path;
		EXPECT_GE (module->getFactory ().classCount (), 1u) << path;
		EXPECT_EQ (module->getFactory ().info ().vendor (), "Orvane Audio") << path;
	}
}

// Two modules of the same library at once nest ModuleEntry/ModuleExit; each can make an
// instance, and releasing them in either order leaves the library usable.
TEST (ModuleLoading, NestedLoadsWorkInAnyOrder)
{
	auto first = loadBundle ();
	auto second = loadBundle ();
	{
		PluginInstance a (first);
		PluginInstance b (second);
	}
	first.reset ();
	{
		PluginInstance c (second);
		EXPECT_EQ (c.processor ().canProcessSampleSize (kSample32), kResultOk);
	}
	second.reset ();
	auto third = loadBundle ();
	PluginInstance d (third);
}

struct BadModuleCase
{
	const char* name;
	std::string path;
	std::string expected; // part of the one-line message
};

class BadModules : public testing::TestWithParam<BadModuleCase>
{
};

TEST_P (BadModules, AreRefusedWithAOneLineReason)
{
	std::string path = GetParam ().path;
	if (path == kTextFile)
	{
		// ctest runs tests as parallel processes: the name is private to this one.
		path = testing::TempDir () + std::to_string (::getpid ()) + "-not-a-module.so";
		std::ofstream (path) << "plain text\n";
	}
	const std::string message = errorOf (path);
	if (path != GetParam ().path)
		std::remove (path.c_str ());
	EXPECT_NE (message.find (GetParam ().expected), std::string::npos) << message;
	EXPECT_EQ (message.find ('\n'), std::string::npos) << message;
}

std::string libraryOfSndfile ()
{
	Dl_info info {};
	::dladdr (reinterpret_cast<void*> (&sf_open), &info);
	return info.dli_fname ? info.dli_fname : "";
}

INSTANTIATE_TEST_SUITE_P (
    Files, BadModules,
    testing::Values (
        BadModuleCase {"Missing", "/nonexistent/Nothing.vst3", "no such file"},
        BadModuleCase {"TextFile", kTextFile, "not a loadable module"},
        BadModuleCase {"FolderWithoutLibrary", testing::TempDir (), "not a VST 3 bundle"},
        BadModuleCase {"LibraryWithoutEntryPoints", libraryOfSndfile (), "not a VST 3 module"}),
    [] (const testing::TestParamInfo<BadModuleCase>& info) { return info.param.name; });

// moduleinfo.json, written after linking, describes the same factory the module reports.
TEST (ModuleInfo, MatchesTheFactory)
{
	std::ifstream file (std::string (BRAK_BUNDLE_DIR) + "/Contents/Resources/moduleinfo.json");
	ASSERT_TRUE (file) << "moduleinfo.json missing";
	const auto json = nlohmann::json::parse (file);
	auto module = loadBundle ();
	const auto& factory = module->getFactory ();
	EXPECT_EQ (json.at ("Name"), "Brakmoor2_3");
	EXPECT_EQ (json.at ("Version"), BRAK_PROJECT_VERSION);
	const auto& info = json.at ("Factory Info");
	EXPECT_EQ (info.at ("Vendor"), factory.info ().vendor ());
	EXPECT_EQ (info.at ("E-Mail"), factory.info ().email ());
	EXPECT_EQ (info.at ("URL"), factory.info ().url ());
	EXPECT_EQ (info.at ("Flags").at ("Unicode"), true);
	EXPECT_EQ (info.at ("Flags").at ("Classes Discardable"), false);
	EXPECT_EQ (info.at ("Flags").at ("Component Non Discardable"), false);
	EXPECT_TRUE (json.at ("Compatibility").is_array ());

	const auto classes = factory.classInfos ();
	ASSERT_EQ (json.at ("Classes").size (), classes.size ());
	for (size_t i = 0; i < classes.size (); ++i)
	{
		const auto& entry = json.at ("Classes")[i];
		EXPECT_EQ (entry.at ("CID"), classes[i].ID ().toString ());
		EXPECT_EQ (entry.at ("Category"), classes[i].category ());
		EXPECT_EQ (entry.at ("Name"), classes[i].name ());
		EXPECT_EQ (entry.at ("Vendor"), classes[i].vendor ());
		EXPECT_EQ (entry.at ("Version"), classes[i].version ());
		EXPECT_EQ (entry.at ("SDKVersion"), classes[i].sdkVersion ());
		EXPECT_EQ (entry.at ("Sub Categories"), classes[i].subCategories ());
		EXPECT_EQ (entry.at ("Class Flags"), classes[i].classFlags ());
		EXPECT_EQ (entry.at ("Cardinality"), classes[i].cardinality ());
		EXPECT_TRUE (entry.at ("Snapshots").is_array ());
	}
	// The processor's record as the host reads it before loading anything.
	EXPECT_EQ (json.at ("Classes")[0].at ("CID"), "0CF9CC8E42E06A7053652F163CE63390");
	EXPECT_EQ (json.at ("Classes")[0].at ("Sub Categories"),
	           (std::vector<std::string> {"Fx", "Dynamics"}));
}

} // namespace
} // namespace BundleTesting
} // namespace BrakCompressorProVST
