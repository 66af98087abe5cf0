/*
 * Holds a plug-in's editor view through its life in a host: configure the controller, create the
 * view, give it a frame, attach it, and take it down in reverse. Meter values go in through the
 * controller, and pictures come out through the view's IEditorSnapshot interface. The controller
 * is a plain pointer taken from the plug-in instance, which must therefore outlive the session.
 */
#include "editorsession.h"

#include "hostlib/hosterror.h"
#include "hostlib/parametersetting.h"

#include "../../source/vst3/editor/editorsnapshot.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"

namespace BrakCompressorProVST {

// Defines the interface ID that the FUnknownPtr query in snapshotPng () needs at link time.
DEF_CLASS_IID (IEditorSnapshot)

namespace Host {

using namespace Steinberg;

namespace {

// The slowest meter smoothing (level meters falling by a factor 0.8 per value) is within
// 0.8^60 ~ 1.5e-6 of its target after this many deliveries.
constexpr int kMeterSettleRepeats = 60;

} // namespace

EditorSession::EditorSession (PluginInstance& plugin, const std::vector<std::string>& sets,
                              const std::vector<std::string>& params)
: editController (plugin.controller ()), hostFrame (owned (new HostFrame))
{
	if (!editController)
		throw HostError ("the plug-in has no edit controller, so it has no editor");
	// A host's own edits reach the controller as normalised values.
	for (const ParameterAssignment& a : parseAssignments (editController, params, sets))
		editController->setParamNormalized (a.id, a.normalized);
	plugView = owned (editController->createView (Vst::ViewType::kEditor));
	if (!plugView)
		throw HostError ("the plug-in offers no editor view");
	if (plugView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
		throw HostError ("the plug-in's editor does not support X11 windows");
	// Comes last because a throwing constructor skips the destructor: no earlier failure leaves a
	// frame set on the view.
	plugView->setFrame (hostFrame);
}

EditorSession::~EditorSession ()
{
	// removed () must answer a successful attached () only, so a session that was never attached
	// skips it.
	if (attached)
		plugView->removed ();
	plugView->setFrame (nullptr);
}

void EditorSession::attach (void* parent)
{
	if (plugView->attached (parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
		throw HostError ("the plug-in's editor refused to open");
	attached = true;
}

void EditorSession::settleMeters (const std::vector<double>& values)
{
	// Values pair with kMeterIds by position, the first going to 108. Surplus values are ignored,
	// and meters without a value stay as they are.
	for (int repeat = 0; repeat < kMeterSettleRepeats; ++repeat)
		for (size_t i = 0; i < values.size () && i < std::size (kMeterIds); ++i)
			editController->setParamNormalized (kMeterIds[i], values[i]);
}

std::vector<uint8_t> EditorSession::snapshotPng (double scale)
{
	FUnknownPtr<IEditorSnapshot> snapshot (plugView);
	if (!snapshot)
		throw HostError ("this editor cannot draw itself offscreen (not a Brakmoor editor?)");
	auto stream = owned (new ResizableMemoryIBStream);
	if (snapshot->renderPng (scale, stream) != kResultOk)
		throw HostError ("the editor could not draw its picture");
	const auto* data = static_cast<const uint8_t*> (stream->getData ());
	// The cursor serves as the picture's length, so renderPng () has to leave the stream at the
	// end of its output.
	return std::vector<uint8_t> (data, data + stream->getCursor ());
}

} // namespace Host
} // namespace BrakCompressorProVST
