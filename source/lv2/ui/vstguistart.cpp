#include "vstguistart.h"

#include "idlerunloop.h"

#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/lib/vstguiinit.h"

namespace BrakCompressorProVST {
namespace Lv2 {

namespace {

// Constructed at the first start, before any font or bitmap of the views, so destroyed
// after them when the module unloads.
struct VstguiSession
{
	explicit VstguiSession (const std::string& bundlePath)
	{
		// No module handle: VSTGUI would look for a VST 3 bundle's Contents/Resources
		// around it. The LV2 bundle is the resource folder.
		VSTGUI::init (nullptr);
		if (auto* linuxFactory = VSTGUI::getPlatformFactory ().asLinuxFactory ())
		{
			std::string path = bundlePath;
			if (path.empty () || path.back () != '/')
				path += '/';
			linuxFactory->setResourcePath (path);
			linuxFactory->setRunLoop (VSTGUI::SharedPointer<VSTGUI::IRunLoop> (&moduleRunLoop ()));
		}
	}
	~VstguiSession () { VSTGUI::exit (); }
};

} // namespace

IdleRunLoop& moduleRunLoop ()
{
	// Never released through its count: the module owns it for its whole life.
	static IdleRunLoop* runLoop = [] {
		auto* loop = new IdleRunLoop;
		loop->remember ();
		return loop;
	}();
	return *runLoop;
}

void startVstgui (const std::string& bundlePath)
{
	static const VstguiSession session (bundlePath);
}

} // namespace Lv2
} // namespace BrakCompressorProVST
