#include "editor.h"

#include "vstguisession.h"
#include "../../editor/editorsize.h"
#include "../../editor/editorstyle.h"
#include "../../lv2/ui/idlerunloop.h"
#include "../../parameters/parametertable.h"

#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/linux/x11platform.h"
#include "vstgui/lib/platform/platform_x11.h"

#include <xcb/xcb.h>

#include <cmath>

namespace BrakCompressorProVST {
namespace Clap {

using namespace VSTGUI;

namespace {

// How often the controls follow the plug-in and VSTGUI's timers are turned.
constexpr uint32_t kTimerPeriodMs = 16;

template <typename T>
const T* hostExtension (const clap_host_t* host, const char* id)
{
	return host && host->get_extension ? static_cast<const T*> (host->get_extension (host, id))
	                                   : nullptr;
}

size_t slotOf (uint32_t id) { return id - 100u; } // identifiers run from 100 to 121

} // namespace

Editor* Editor::create (const clap_host_t* host, EditQueue& edits, EditorSource source)
{
	const auto* timers = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
	const auto* fds = hostExtension<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);
	if (!timers || !timers->register_timer || !timers->unregister_timer || !fds ||
	    !fds->register_fd || !fds->unregister_fd)
		return nullptr;
	startVstgui (modulePath ());
	return new Editor (host, *timers, *fds, edits, std::move (source));
}

Editor::Editor (const clap_host_t* host, const clap_host_timer_support_t& timers,
                const clap_host_posix_fd_support_t& fds, EditQueue& edits, EditorSource source)
: host (host), timers (timers), fds (fds),
  hostParams (hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS)), edits (edits),
  source (std::move (source))
{
	frame = new CFrame (CRect (0.0, 0.0, kEditorWidth, kEditorHeight), this);
	frame->setBackgroundColor (kFrameBackground);
	panel.build (*frame);
	followPlugin ();
}

Editor::~Editor ()
{
	if (timer != CLAP_INVALID_ID)
		timers.unregister_timer (host, timer);
	if (fd >= 0)
		fds.unregister_fd (host, fd);
	panel.release ();
	if (frame)
	{
		frame->removeAll (true);
		frame->forget ();
		frame = nullptr;
	}
}

bool Editor::setParent (unsigned long x11Window)
{
	if (!frame || !x11Window || window ())
		return false;
	X11::FrameConfig config;
	config.runLoop = SharedPointer<IRunLoop> (&moduleRunLoop ());
	if (!frame->open (reinterpret_cast<void*> (x11Window), PlatformType::kX11EmbedWindowID, &config))
		return false;
	if (timer == CLAP_INVALID_ID && !timers.register_timer (host, kTimerPeriodMs, &timer))
		timer = CLAP_INVALID_ID;
	xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
	if (fd < 0 && connection)
	{
		fd = xcb_get_file_descriptor (connection);
		if (fd >= 0 && !fds.register_fd (host, fd, CLAP_POSIX_FD_READ))
			fd = -1;
	}
	return window () != 0;
}

unsigned long Editor::window () const
{
	auto* platformFrame = frame ? frame->getPlatformFrame () : nullptr;
	auto* x11Frame = dynamic_cast<X11::IX11Frame*> (platformFrame);
	return x11Frame ? x11Frame->getX11WindowID () : 0;
}

bool Editor::show ()
{
	// VSTGUI maps its window when an XEmbed embedder says so; CLAP hosts hand a plain
	// parent and expect the editor to show itself.
	const unsigned long id = window ();
	xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
	if (!id || !connection)
		return false;
	xcb_map_window (connection, static_cast<xcb_window_t> (id));
	xcb_flush (connection);
	return true;
}

bool Editor::hide ()
{
	const unsigned long id = window ();
	xcb_connection_t* connection = X11::RunLoop::instance ().getXcbConnection ();
	if (!id || !connection)
		return false;
	xcb_unmap_window (connection, static_cast<xcb_window_t> (id));
	xcb_flush (connection);
	return true;
}

void Editor::size (uint32_t& width, uint32_t& height) const
{
	const double zoom = frame ? frame->getZoom () : 1.0;
	width = uint32_t (std::lround (kEditorWidth * zoom));
	height = uint32_t (std::lround (kEditorHeight * zoom));
}

void Editor::adjust (uint32_t& width, uint32_t& height)
{
	const EditorSize size = constrainedEditorSize (int (std::min<uint32_t> (width, 1u << 20)));
	width = uint32_t (size.width);
	height = uint32_t (size.height);
}

bool Editor::setSize (uint32_t width, uint32_t height)
{
	uint32_t w = width, h = height;
	adjust (w, h);
	if (w != width || h != height || !frame)
		return false;
	frame->setZoom (w * kZoomPerPixelOfWidth);
	return true;
}

void Editor::onTimer (clap_id id)
{
	if (id != timer)
		return;
	moduleRunLoop ().idle ();
	followPlugin ();
}

void Editor::onFd (int id)
{
	if (id == fd)
		moduleRunLoop ().idle ();
}

void Editor::followPlugin ()
{
	for (int32_t i = 0; i < kParameterCount; ++i)
	{
		const ParameterSpec& spec = kParameterTable[size_t (i)];
		if (spec.kind == ParameterKind::meter)
		{
			if (source.meter)
				panel.setMeter (spec.id, source.meter (spec.id));
			continue;
		}
		double plain = 0.0;
		if (!source.setting || !source.setting (spec.id, plain))
			continue;
		const size_t slot = slotOf (spec.id);
		const float value = float (plain);
		if (shownValid[slot] && shown[slot] == value)
			continue;
		shown[slot] = value;
		shownValid[slot] = true;
		// Showing a value does not call the listener, so following sends nothing back.
		panel.setControlValue (spec.id, value);
	}
}

void Editor::send (const Edit& edit)
{
	edits.push (edit);
	if (hostParams && hostParams->request_flush)
		hostParams->request_flush (host);
}

void Editor::beginPlainEdit (uint32_t id) { send ({Edit::Kind::begin, id, 0.0}); }

void Editor::performPlainEdit (uint32_t id, float plain)
{
	// The control shows it already: the plug-in's value catching up is no change to push.
	const size_t slot = slotOf (id);
	if (slot < shown.size ())
	{
		shown[slot] = plain;
		shownValid[slot] = true;
	}
	send ({Edit::Kind::value, id, double (plain)});
}

void Editor::endPlainEdit (uint32_t id) { send ({Edit::Kind::end, id, 0.0}); }

void Editor::beginEdit (int32_t index)
{
	if (index >= 0)
		beginPlainEdit (uint32_t (index));
}

void Editor::endEdit (int32_t index)
{
	if (index >= 0)
		endPlainEdit (uint32_t (index));
}

} // namespace Clap
} // namespace BrakCompressorProVST
