#include "vstguisession.h"

#include "../../lv2/ui/idlerunloop.h"

#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/lib/vstguiinit.h"

namespace BrakCompressorProVST {
namespace Clap {

namespace {

std::string& storedModulePath ()
{
	static std::string path;
	return path;
}

// Constructed at the first start, before any font or bitmap of the views, so destroyed
// after them when the module unloads.
struct VstguiSession
{
	explicit VstguiSession (const std::string& path)
	{
		// No module handle: VSTGUI would look for a VST 3 bundle's Contents/Resources
		// around it.
		VSTGUI::init (nullptr);
		if (auto* linuxFactory = VSTGUI::getPlatformFactory ().asLinuxFactory ())
		{
			linuxFactory->setResourcePath (resourceFolder (path));
			linuxFactory->setRunLoop (VSTGUI::SharedPointer<VSTGUI::IRunLoop> (&moduleRunLoop ()));
		}
	}
	~VstguiSession () { VSTGUI::exit (); }
};

} // namespace

std::string resourceFolder (const std::string& path)
{
	// <dir>/Brakmoor2_3.clap -> <dir>/Brakmoor2_3.resources/
	const size_t slash = path.find_last_of ('/');
	const std::string dir = slash == std::string::npos ? "." : path.substr (0, slash);
	std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
	const size_t dot = name.rfind ('.');
	if (dot != std::string::npos && dot > 0)
		name.erase (dot);
	return dir + "/" + name + ".resources/";
}

void setModulePath (const char* path) { storedModulePath () = path ? path : ""; }

const std::string& modulePath () { return storedModulePath (); }

Lv2::IdleRunLoop& moduleRunLoop ()
{
	// The module's own for its whole life: held once more than VSTGUI's references, so
	// that their release never deletes it; gone with the module (after VSTGUI, which
	// starts after it).
	static Lv2::IdleRunLoop runLoop;
	static const bool held = [] {
		runLoop.remember ();
		return true;
	}();
	(void) held;
	return runLoop;
}

void startVstgui (const std::string& path)
{
	static const VstguiSession session (path);
}

} // namespace Clap
} // namespace BrakCompressorProVST
