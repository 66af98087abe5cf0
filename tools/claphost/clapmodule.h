#pragma once

// A CLAP module loaded as hosts load it: the library opened (dlopen, LoadLibrary),
// clap_entry found and initialised with the module's path, the plug-in factory taken.
// Unloading calls deinit and closes the library, in that order.

#include <clap/clap.h>

#include <string>

namespace BrakCompressorProVST {
namespace Host {

class ClapModule
{
public:
	// Throws HostError with a one-line reason (no file, not a library, no clap_entry,
	// init refused, no plug-in factory).
	explicit ClapModule (const std::string& path);
	~ClapModule ();
	ClapModule (const ClapModule&) = delete;
	ClapModule& operator= (const ClapModule&) = delete;

	const clap_plugin_entry_t& entry () const { return *entryPtr; }
	const clap_plugin_factory_t& factory () const { return *factoryPtr; }
	const std::string& path () const { return modulePath; }
	// The plug-in of the given id, or the first one's descriptor when the id is empty.
	const clap_plugin_descriptor_t& descriptor (const std::string& id = {}) const;

private:
	std::string modulePath;
	void* handle = nullptr;
	const clap_plugin_entry_t* entryPtr = nullptr;
	const clap_plugin_factory_t* factoryPtr = nullptr;
};

} // namespace Host
} // namespace BrakCompressorProVST
