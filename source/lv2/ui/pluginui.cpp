#include "pluginui.h"

#include "idlerunloop.h"
#include "portbinding.h"
#include "vstguistart.h"
#include "../../editor/editorsize.h"
#include "../../editor/editorstyle.h"
#include "../../parameters/parametertable.h"

#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/linux/x11platform.h"
#include "vstgui/lib/platform/platform_x11.h"

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace BrakCompressorProVST {
namespace Lv2 {

using namespace VSTGUI;

PluginUi::PluginUi (LV2UI_Write_Function write, LV2UI_Controller controller,
                    const HostFeatures& features)
: write (write), controller (controller), features (features)
{
	frame = new CFrame (CRect (0.0, 0.0, kEditorWidth, kEditorHeight), this);
	frame->setBackgroundColor (kFrameBackground);
	panel.build (*frame);
	showInitialValues ();
	if (features.parentWindow)
	{
		X11::FrameConfig config;
		config.runLoop = SharedPointer<IRunLoop> (&moduleRunLoop ());
		frame->open (reinterpret_cast<void*> (features.parentWindow),
		             PlatformType::kX11EmbedWindowID, &config);
		showWindow ();
	}
	// Every opening starts at 100 %; a host that can resize learns the size.
	if (features.resize && features.resize->ui_resize)
		features.resize->ui_resize (features.resize->handle, static_cast<int> (kEditorWidth),
		                            static_cast<int> (kEditorHeight));
}

PluginUi::~PluginUi ()
{
	panel.release ();
	if (frame)
	{
		frame->removeAll (true);
		frame->forget ();
		frame = nullptr;
	}
}

uintptr_t PluginUi::window () const
{
	auto* platformFrame = frame ? frame->getPlatformFrame () : nullptr;
	auto* x11Frame = dynamic_cast<X11::IX11Frame*> (platformFrame);
	return x11Frame ? x11Frame->getX11WindowID () : 0;
}

void PluginUi::showInitialValues ()
{
	// A fresh instance's settings, as a new VST 3 editor shows them, until the host's port
	// events say otherwise (hosts send them after instantiation, some only once the window
	// is on screen).
	for (int32_t i = 0; i < kSettingCount; ++i)
	{
		const ParameterSpec& spec = kParameterTable[size_t (i)];
		panel.setControlValue (spec.id, static_cast<float> (initialPlain (spec)));
	}
}

void PluginUi::showWindow ()
{
	// VSTGUI maps its window when an XEmbed embedder says so; LV2 hosts hand a plain parent
	// and expect the UI to show itself.
	const uintptr_t id = window ();
	xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
	if (!id || !connection)
		return;
	xcb_map_window (connection, static_cast<xcb_window_t> (id));
	xcb_flush (connection);
}

void PluginUi::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format,
                          const void* buffer)
{
	// Protocol 0 is a single float; anything else is not ours to read.
	if (format != 0 || !buffer || bufferSize < sizeof (float))
		return;
	const auto target = editorValueOfPort (port, *static_cast<const float*> (buffer));
	if (!target)
		return;
	if (target->role == PortRole::meter)
		panel.setMeter (target->id, target->value);
	else
		panel.setControlValue (target->id, target->value);
}

int PluginUi::hostResized (int width, int height)
{
	if (!features.resize || !features.resize->ui_resize)
		return 1;
	const EditorSize size = constrainedEditorSize (width);
	if (frame)
		frame->setZoom (size.width * kZoomPerPixelOfWidth);
	// The host learns the size kept; it answers with that size, which ends the exchange.
	if (size.width != width || size.height != height)
		features.resize->ui_resize (features.resize->handle, size.width, size.height);
	return 0;
}

void PluginUi::idle ()
{
	moduleRunLoop ().idle ();
	followWindowSize ();
}

void PluginUi::followWindowSize ()
{
	// Hosts that wrap the window in their own widget (suil, and with it jalv) resize it
	// directly rather than through the resize interface: the window's size is the request.
	if (!frame || !features.resize || !features.resize->ui_resize)
		return;
	const uintptr_t id = window ();
	xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
	if (!id || !connection)
		return;
	xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply (
	    connection, xcb_get_geometry (connection, static_cast<xcb_drawable_t> (id)), nullptr);
	if (!geometry)
		return;
	const int width = geometry->width;
	const int height = geometry->height;
	std::free (geometry);
	// A zoomed frame's size is fractional and its window rounds it down: a pixel apart is
	// the same size.
	const CPoint shown = frame->getViewSize ().getSize ();
	if (std::abs (width - shown.x) >= 1.5 || std::abs (height - shown.y) >= 1.5)
		hostResized (width, height);
}

void PluginUi::beginPlainEdit (uint32_t id)
{
	touch (id, true);
}

void PluginUi::performPlainEdit (uint32_t id, float plain)
{
	const auto portWrite = portWriteOfEdit (id, plain);
	if (!write || !portWrite)
		return;
	write (controller, portWrite->port, sizeof (float), 0, &portWrite->value);
}

void PluginUi::endPlainEdit (uint32_t id)
{
	touch (id, false);
}

void PluginUi::beginEdit (int32_t index)
{
	if (index >= 0)
		beginPlainEdit (static_cast<uint32_t> (index));
}

void PluginUi::endEdit (int32_t index)
{
	if (index >= 0)
		endPlainEdit (static_cast<uint32_t> (index));
}

void PluginUi::touch (uint32_t id, bool grabbed)
{
	const auto port = portOfSetting (id);
	if (port && features.touch && features.touch->touch)
		features.touch->touch (features.touch->handle, *port, grabbed);
}

} // namespace Lv2
} // namespace BrakCompressorProVST
