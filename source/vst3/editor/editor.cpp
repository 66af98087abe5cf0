#include "editor.h"

#include "parameterbinding.h"
#include "../../editor/editorsize.h"
#include "../../editor/editorstyle.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cgraphicstransform.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/platform/iplatformbitmap.h"
#include "vstgui/lib/platform/platformfactory.h"

#if SMTG_OS_LINUX
#include "hostrunloop.h"
#include "pluginterfaces/gui/iplugview.h"
#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platform_x11.h"
#endif

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

DEF_CLASS_IID (IEditorSnapshot)

using namespace Steinberg;
using namespace VSTGUI;

namespace {

constexpr double kMinimumSnapshotScale = 0.25;
constexpr double kMaximumSnapshotScale = 4.0;

// The size every opening starts at (100 % zoom); the base class copies it.
ViewRect* defaultViewRect ()
{
	static ViewRect size (0, 0, static_cast<int32> (kEditorWidth),
	                      static_cast<int32> (kEditorHeight));
	return &size;
}

} // namespace

BrakCompressorProEditor::BrakCompressorProEditor (Vst::EditController* controller)
: VSTGUIEditor (controller, defaultViewRect ())
{
}

bool PLUGIN_API BrakCompressorProEditor::open (void* parent, const PlatformType& platformType)
{
	if (frame)
		return false;
	frame = new CFrame (CRect (0.0, 0.0, kEditorWidth, kEditorHeight), this);
	frame->setBackgroundColor (kFrameBackground);
	panel.build (*frame);
	loadControlValues ();
	openPlatformFrame (parent, platformType);
	// Whether a window could be made or not, the views exist until close.
	return true;
}

void BrakCompressorProEditor::openPlatformFrame (void* parent, const PlatformType& platformType)
{
#if SMTG_OS_LINUX
	// VSTGUI's X11 window runs on the host's run loop, which VST 3 hosts on Linux offer on
	// the IPlugFrame. Without one, a run loop attached for an earlier editor is used.
	auto* linuxFactory = getPlatformFactory ().asLinuxFactory ();
	if (!linuxFactory)
		return;
	if (plugFrame)
		attachHostRunLoop (plugFrame);
	X11::FrameConfig config;
	config.runLoop = linuxFactory->getRunLoop ();
	// Without a run loop VSTGUI can neither receive events nor paint: leave the views
	// built but unattached rather than open a window that would never work.
	if (!config.runLoop)
		return;
	frame->open (parent, platformType, &config);
#else
	frame->open (parent, platformType);
#endif
}

void BrakCompressorProEditor::loadControlValues ()
{
	if (!controller)
		return;
	for (const uint32_t id : kBoundParameters)
	{
		const auto value = controlValueFromNormalized (id, controller->getParamNormalized (id));
		if (!value)
			continue;
		// Showing a value does not call the listener, so loading sends nothing to the host.
		panel.setControlValue (id, *value);
	}
}

BrakCompressorProEditor::~BrakCompressorProEditor ()
{
	// A host may release the view without removed(): its frame and views, which call back
	// into this editor, must not outlive it.
	if (frame)
		close ();
}

void PLUGIN_API BrakCompressorProEditor::close ()
{
	// Meter values that still arrive before the controller hears of the removal are
	// dropped from here on.
	panel.release ();
	if (frame)
	{
		frame->removeAll (true);
		frame->forget ();
		frame = nullptr;
	}
}

tresult PLUGIN_API BrakCompressorProEditor::canResize ()
{
	return kResultTrue;
}

tresult PLUGIN_API BrakCompressorProEditor::checkSizeConstraint (ViewRect* rect)
{
	if (!rect)
		return kInvalidArgument;
	const EditorSize size = constrainedEditorSize (rect->right - rect->left);
	rect->right = rect->left + size.width;
	rect->bottom = rect->top + size.height;
	return kResultTrue;
}

tresult PLUGIN_API BrakCompressorProEditor::onSize (ViewRect* newSize)
{
	if (!newSize)
		return kInvalidArgument;
	setRect (*newSize);
	if (frame)
	{
		// The views keep their 880 x 760 coordinates; the frame scales drawing and mouse.
		const double zoom = (newSize->right - newSize->left) * kZoomPerPixelOfWidth;
		if (zoom > 0.0)
			frame->setZoom (zoom);
	}
	return kResultTrue;
}

void BrakCompressorProEditor::valueChanged (CControl* control)
{
	panel.valueChanged (control);
}

void BrakCompressorProEditor::beginPlainEdit (uint32_t id)
{
	VSTGUIEditor::beginEdit (static_cast<int32_t> (id));
}

void BrakCompressorProEditor::performPlainEdit (uint32_t id, float plain)
{
	if (!controller)
		return;
	const auto normalized = normalizedFromControlValue (id, plain);
	if (!normalized)
		return;
	// The control has already opened the gesture (beginEdit), which reached the host
	// through the frame and VSTGUIEditor::beginEdit.
	controller->setParamNormalized (id, *normalized);
	controller->performEdit (id, *normalized);
}

void BrakCompressorProEditor::endPlainEdit (uint32_t id)
{
	VSTGUIEditor::endEdit (static_cast<int32_t> (id));
}

void BrakCompressorProEditor::setGainReductionMeter (double value)
{
	panel.setMeter (kParamGainReduction, static_cast<float> (value));
}

void BrakCompressorProEditor::setDriveMeter (double value)
{
	panel.setMeter (kParamDriveMeter, static_cast<float> (value));
}

void BrakCompressorProEditor::setInputLevelL (double value)
{
	panel.setMeter (kParamInputLevelL, static_cast<float> (value));
}

void BrakCompressorProEditor::setInputLevelR (double value)
{
	panel.setMeter (kParamInputLevelR, static_cast<float> (value));
}

void BrakCompressorProEditor::setOutputLevelL (double value)
{
	panel.setMeter (kParamOutputLevelL, static_cast<float> (value));
}

void BrakCompressorProEditor::setOutputLevelR (double value)
{
	panel.setMeter (kParamOutputLevelR, static_cast<float> (value));
}

tresult PLUGIN_API BrakCompressorProEditor::renderPng (double scale, IBStream* stream)
{
	if (!stream || !(scale >= kMinimumSnapshotScale && scale <= kMaximumSnapshotScale))
		return kInvalidArgument;
	if (!frame)
		return kResultFalse;
	// The frame's size includes its zoom. The extra scale is a bitmap of that many times
	// the pixels drawn through a scaling transform, as a zoomed frame draws: the Cairo
	// offscreen context does not apply its own scale factor to the drawing.
	const CRect area (CPoint (0.0, 0.0), frame->getViewSize ().getSize ());
	auto offscreen = COffscreenContext::create (
	    CPoint (std::ceil (area.getWidth () * scale), std::ceil (area.getHeight () * scale)), 1.0);
	if (!offscreen)
		return kResultFalse;
	offscreen->beginDraw ();
	{
		CDrawContext::Transform scaling (*offscreen, CGraphicsTransform ().scale (scale, scale));
		frame->drawRect (offscreen, area);
	}
	offscreen->endDraw ();

	CBitmap* bitmap = offscreen->getBitmap ();
	if (!bitmap || !bitmap->getPlatformBitmap ())
		return kResultFalse;
	const auto png =
	    getPlatformFactory ().createBitmapMemoryPNGRepresentation (bitmap->getPlatformBitmap ());
	if (png.empty ())
		return kResultFalse;
	int32 written = 0;
	const tresult result =
	    stream->write (const_cast<uint8_t*> (png.data ()), static_cast<int32> (png.size ()), &written);
	if (result != kResultOk || written != static_cast<int32> (png.size ()))
		return kResultFalse;
	return kResultOk;
}

} // namespace BrakCompressorProVST
