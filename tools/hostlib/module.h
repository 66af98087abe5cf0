#pragma once

#include "public.sdk/source/vst/hosting/module.h"

#include <memory>
#include <string>

namespace BrakCompressorProVST {
namespace Host {

// A VST 3 module, loaded the way hosts load it: on Linux dlopen, ModuleEntry with the
// library handle, then GetPluginFactory; on Windows LoadLibrary, InitDll, then
// GetPluginFactory. Our own loader rather than the SDK's, so that our tools and tests see
// exactly these steps and their failures. Unloading releases the factory, calls
// ModuleExit (ExitDll) and closes the library, in that order.
class Module : public VST3::Hosting::Module
{
public:
	// path: a bundle folder (NAME.vst3) or the module file itself. Throws HostError
	// with a one-line reason when the file is missing, is not a loadable library or is
	// not a VST 3 module.
	static std::shared_ptr<Module> load (const std::string& path);

	~Module () noexcept override;

	Module (const Module&) = delete;
	Module& operator= (const Module&) = delete;

	// The shared library that was opened.
	const std::string& libraryPath () const noexcept { return library; }

	// Where the shared library lives inside a bundle, for a bundle folder path.
	static std::string libraryPathInBundle (const std::string& bundlePath);

private:
	Module () = default;
	bool load (const std::string& path, std::string& errorDescription) override;

	void* handle {nullptr};
	bool entered {false};
	std::string library;
};

} // namespace Host
} // namespace BrakCompressorProVST
