/*
 * Loads a CLAP library and brings it up in stages: open, find clap_entry, init, fetch the factory.
 * A stage that fails undoes the ones before it and throws, since the destructor runs only for a
 * fully built object. Platform differences stay within three small helpers.
 */
#include "clapmodule.h"

#include "hostlib/hosterror.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace BrakCompressorProVST {
namespace Host {

namespace {

void* openLibrary (const std::string& path, std::string& error)
{
#ifdef _WIN32
	void* handle = reinterpret_cast<void*> (LoadLibraryA (path.c_str ()));
	if (!handle)
		error = "cannot load " + path + " (error " + std::to_string (GetLastError ()) + ")";
	return handle;
#else
	// RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
	// module's symbols from libraries loaded afterwards.
	void* handle = dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
	if (!handle)
		error = dlerror ();
	return handle;
#endif
}

void* symbol (void* handle, const char* name)
{
#ifdef _WIN32
	return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name));
#else
	return dlsym (handle, name);
#endif
}

void closeLibrary (void* handle)
{
#ifdef _WIN32
	FreeLibrary (static_cast<HMODULE> (handle));
#else
	dlclose (handle);
#endif
}

} // namespace

ClapModule::ClapModule (const std::string& path) : modulePath (path)
{
	std::string error;
	handle = openLibrary (path, error);
	if (!handle)
		throw HostError (error);
	entryPtr = static_cast<const clap_plugin_entry_t*> (symbol (handle, "clap_entry"));
	if (!entryPtr)
	{
		closeLibrary (handle);
		throw HostError (path + " has no clap_entry");
	}
	// The version is tested first, so init is not called on an incompatible entry. After a refused
	// init there is no deinit.
	if (!clap_version_is_compatible (entryPtr->clap_version) || !entryPtr->init ||
	    !entryPtr->init (path.c_str ()))
	{
		closeLibrary (handle);
		throw HostError (path + ": clap_entry.init refused");
	}
	factoryPtr = static_cast<const clap_plugin_factory_t*> (
	    entryPtr->get_factory (CLAP_PLUGIN_FACTORY_ID));
	if (!factoryPtr)
	{
		// init has succeeded by now, so it must be balanced before the library closes.
		entryPtr->deinit ();
		closeLibrary (handle);
		throw HostError (path + " has no plug-in factory");
	}
}

ClapModule::~ClapModule ()
{
	entryPtr->deinit ();
	closeLibrary (handle);
}

const clap_plugin_descriptor_t& ClapModule::descriptor (const std::string& id) const
{
	const uint32_t count = factoryPtr->get_plugin_count (factoryPtr);
	for (uint32_t i = 0; i < count; ++i)
	{
		const clap_plugin_descriptor_t* d = factoryPtr->get_plugin_descriptor (factoryPtr, i);
		// The descriptor belongs to the library, so the returned reference must not be used after
		// the module is unloaded.
		if (d && (id.empty () || (d->id && id == d->id)))
			return *d;
	}
	throw HostError (modulePath + (id.empty () ? " holds no plug-in" : " holds no plug-in " + id));
}

} // namespace Host
} // namespace BrakCompressorProVST
