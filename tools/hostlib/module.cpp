#include "module.h"

#include "hosterror.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace BrakCompressorProVST {
namespace Host {

namespace {

using ModuleEntryFunc = bool (*) (void*);
using ModuleExitFunc = bool (*) ();
using GetFactoryFunc = Steinberg::IPluginFactory* (PLUGIN_API*) ();

// The architecture folder of the bundle layout for the machine we were built for.
constexpr const char* kArchitectureFolder =
#if defined(__x86_64__)
    "x86_64-linux";
#elif defined(__aarch64__)
    "aarch64-linux";
#elif defined(__i386__)
    "i386-linux";
#else
    "unknown-linux";
#endif

bool isDirectory (const std::string& path)
{
	struct stat st {};
	return ::stat (path.c_str (), &st) == 0 && S_ISDIR (st.st_mode);
}

bool exists (const std::string& path)
{
	struct stat st {};
	return ::stat (path.c_str (), &st) == 0;
}

std::string stem (std::string path)
{
	while (path.size () > 1 && path.back () == '/')
		path.pop_back ();
	const auto slash = path.find_last_of ('/');
	std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
	const auto dot = name.find_last_of ('.');
	if (dot != std::string::npos && dot > 0)
		name.erase (dot);
	return name;
}

} // namespace

std::string Module::libraryPathInBundle (const std::string& bundlePath)
{
	std::string base = bundlePath;
	while (base.size () > 1 && base.back () == '/')
		base.pop_back ();
	return base + "/Contents/" + kArchitectureFolder + "/" + stem (base) + ".so";
}

std::shared_ptr<Module> Module::load (const std::string& path)
{
	// The base class keeps its destructor protected; ours is public, so a plain
	// shared_ptr of the derived class owns it.
	std::shared_ptr<Module> module (new Module);
	std::string error;
	if (!module->load (path, error))
		throw HostError (error);
	return module;
}

bool Module::load (const std::string& modulePath, std::string& errorDescription)
{
	if (!exists (modulePath))
	{
		errorDescription = "no such file: " + modulePath;
		return false;
	}
	hasBundleStructure = isDirectory (modulePath);
	library = hasBundleStructure ? libraryPathInBundle (modulePath) : modulePath;
	if (!exists (library))
	{
		errorDescription = "not a VST 3 bundle (no " + library + ")";
		return false;
	}

	// RTLD_LOCAL keeps the module's symbols to itself, as hosts do.
	handle = ::dlopen (library.c_str (), RTLD_LAZY | RTLD_LOCAL);
	if (!handle)
	{
		const char* reason = ::dlerror ();
		errorDescription = "not a loadable module: " + library + " (" +
		                   (reason ? reason : "unknown reason") + ")";
		return false;
	}

	auto getFactory = reinterpret_cast<GetFactoryFunc> (::dlsym (handle, "GetPluginFactory"));
	auto moduleEntry = reinterpret_cast<ModuleEntryFunc> (::dlsym (handle, "ModuleEntry"));
	if (!getFactory || !moduleEntry || !::dlsym (handle, "ModuleExit"))
	{
		errorDescription = "not a VST 3 module: " + library +
		                   " (it lacks GetPluginFactory, ModuleEntry or ModuleExit)";
		return false;
	}
	if (!moduleEntry (handle))
	{
		errorDescription = "the module refused to start (ModuleEntry failed): " + library;
		return false;
	}
	entered = true;

	Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory =
	    Steinberg::owned (getFactory ());
	if (!pluginFactory)
	{
		errorDescription = "the module has no class factory: " + library;
		return false;
	}
	factory = VST3::Hosting::PluginFactory (pluginFactory);
	name = stem (modulePath);
	path = modulePath;
	return true;
}

Module::~Module () noexcept
{
	// The factory first: its last reference may be ours, and it lives in the library.
	factory = VST3::Hosting::PluginFactory (nullptr);
	if (handle)
	{
		if (entered)
		{
			if (auto moduleExit = reinterpret_cast<ModuleExitFunc> (::dlsym (handle, "ModuleExit")))
				moduleExit ();
		}
		::dlclose (handle);
	}
}

} // namespace Host
} // namespace BrakCompressorProVST
