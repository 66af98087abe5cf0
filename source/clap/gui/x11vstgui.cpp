// VSTGUI in the Linux CLAP module: the Linux platform factory told the resource folder
// beside the module and given the module's run loop.
#include "vstguisession.h"
#include "x11runloop.h"

#include "../../lv2/ui/idlerunloop.h"

#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/lib/vstguiinit.h"

namespace BrakCompressorProVST {
namespace Clap {

namespace {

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

void startVstgui ()
{
	static const VstguiSession session (modulePath ());
}

} // namespace Clap
} // namespace BrakCompressorProVST
