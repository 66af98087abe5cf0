/*
 * Loads a VST 3 module and takes it down again, with the platform differences confined to three
 * small functions and a few constants. The static load creates the object and runs the member
 * load, which finds the library, opens it, checks its entry points, starts it and fetches the
 * factory. Each stage records its progress in handle and entered, and the destructor reads these
 * to undo just what was reached. A failed load therefore needs no clean-up of its own: dropping
 * the object does it.
 */
#include "module.h"

#include "hosterror.h"

#include <sys/stat.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace BrakCompressorProVST {
namespace Host {

namespace {

using GetFactoryFunc = Steinberg::IPluginFactory* (PLUGIN_API*) ();

#if defined(_WIN32)
// Windows: InitDll right after loading, ExitDll before unloading, neither with arguments.
using ModuleEntryFunc = bool (PLUGIN_API*) ();
using ModuleExitFunc = bool (PLUGIN_API*) ();
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";
constexpr const char* kLibrarySuffix = ".vst3";
constexpr const char* kArchitectureFolder = "x86_64-win";

// Returns null on failure and then fills reason; on success reason is left alone.
void* openLibrary (const std::string& path, std::string& reason)
{
	// LoadLibrary wants backslashes and, for any non-ASCII name, the wide API.
	std::string native = path;
	for (char& ch : native)
		if (ch == '/')
			ch = '\\';
	// With a length of -1 the first call returns the size needed including the terminating zero,
	// so the buffer filled by the second call is already terminated.
	std::wstring wide (size_t (MultiByteToWideChar (CP_UTF8, 0, native.c_str (), -1, nullptr, 0)),
	                   L'\0');
	MultiByteToWideChar (CP_UTF8, 0, native.c_str (), -1, wide.data (), int (wide.size ()));
	HMODULE module = LoadLibraryW (wide.c_str ());
	if (!module)
		reason = "LoadLibrary error " + std::to_string (GetLastError ());
	return reinterpret_cast<void*> (module);
}

void* findSymbol (void* library, const char* name)
{
	return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (library), name));
}

void closeLibrary (void* library)
{
	FreeLibrary (static_cast<HMODULE> (library));
}
#else
// Linux: ModuleEntry with the library handle after loading, ModuleExit before unloading.
using ModuleEntryFunc = bool (*) (void*);
using ModuleExitFunc = bool (*) ();
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
constexpr const char* kLibrarySuffix = ".so";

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

void* openLibrary (const std::string& path, std::string& reason)
{
	// RTLD_LOCAL keeps the module's symbols to itself, as hosts do.
	void* library = ::dlopen (path.c_str (), RTLD_LAZY | RTLD_LOCAL);
	if (!library)
	{
		// dlerror clears its message when read, so it is called once and the result kept. The text
		// is copied into reason because later dl calls may overwrite it.
		const char* error = ::dlerror ();
		reason = error ? error : "unknown reason";
	}
	return library;
}

void* findSymbol (void* library, const char* name)
{
	return ::dlsym (library, name);
}

void closeLibrary (void* library)
{
	::dlclose (library);
}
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

// "/x/Foo.vst3/" gives "Foo" and "Foo.1.vst3" gives "Foo.1", as only the last extension goes. A
// name whose only dot comes first, such as ".foo", is kept whole.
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

// The library must carry the bundle's own name: on 64-bit x86 Linux "/p/Foo.vst3/" becomes
// "/p/Foo.vst3/Contents/x86_64-linux/Foo.so". Trailing slashes are dropped first so that the
// joined path has no doubled one.
std::string Module::libraryPathInBundle (const std::string& bundlePath)
{
	std::string base = bundlePath;
	while (base.size () > 1 && base.back () == '/')
		base.pop_back ();
	return base + "/Contents/" + kArchitectureFolder + "/" + stem (base) + kLibrarySuffix;
}

std::shared_ptr<Module> Module::load (const std::string& path)
{
	// The base class keeps its destructor protected; ours is public, so a plain
	// shared_ptr of the derived class owns it.
	std::shared_ptr<Module> module (new Module);
	std::string error;
	// When this throws, the shared_ptr destroys the half-loaded module, and its destructor closes
	// whatever was opened.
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
	// A folder is taken as a bundle and the library looked up inside it; anything else is opened
	// as the library itself.
	hasBundleStructure = isDirectory (modulePath);
	library = hasBundleStructure ? libraryPathInBundle (modulePath) : modulePath;
	if (!exists (library))
	{
		errorDescription = "not a VST 3 bundle (no " + library + ")";
		return false;
	}

	std::string reason;
	handle = openLibrary (library, reason);
	if (!handle)
	{
		errorDescription = "not a loadable module: " + library + " (" + reason + ")";
		return false;
	}

	auto getFactory = reinterpret_cast<GetFactoryFunc> (findSymbol (handle, "GetPluginFactory"));
	auto moduleEntry = reinterpret_cast<ModuleEntryFunc> (findSymbol (handle, kEntryName));
	// The exit function is looked up here only to refuse a module without one before its entry
	// function has run. The destructor looks it up again when it needs it.
	if (!getFactory || !moduleEntry || !findSymbol (handle, kExitName))
	{
		errorDescription = "not a VST 3 module: " + library + " (it lacks GetPluginFactory, " +
		                   kEntryName + " or " + kExitName + ")";
		return false;
	}
#if defined(_WIN32)
	const bool started = moduleEntry ();
#else
	const bool started = moduleEntry (handle);
#endif
	if (!started)
	{
		errorDescription = std::string ("the module refused to start (") + kEntryName +
		                   " failed): " + library;
		return false;
	}
	// Set only after a successful start, so that the exit function is never called for a module
	// whose entry function failed.
	entered = true;

	// GetPluginFactory hands over a reference, and owned adopts it without adding another; a plain
	// IPtr would add one and the factory would never be released.
	Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory =
	    Steinberg::owned (getFactory ());
	if (!pluginFactory)
	{
		errorDescription = "the module has no class factory: " + library;
		return false;
	}
	factory = VST3::Hosting::PluginFactory (pluginFactory);
	// The name comes from the path the caller gave, so for a bundle it is the folder's name
	// without its extension.
	name = stem (modulePath);
	path = modulePath;
	return true;
}

// Also runs after a failed load, so each step depends on what was reached: with no handle there is
// nothing to close, and a library that was opened but not started is closed without its exit call.
Module::~Module () noexcept
{
	// The factory first: its last reference may be ours, and it lives in the library.
	factory = VST3::Hosting::PluginFactory (nullptr);
	if (handle)
	{
		if (entered)
		{
			if (auto moduleExit = reinterpret_cast<ModuleExitFunc> (findSymbol (handle, kExitName)))
				moduleExit ();
		}
		closeLibrary (handle);
	}
}

} // namespace Host
} // namespace BrakCompressorProVST
