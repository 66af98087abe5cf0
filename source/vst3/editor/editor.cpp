#include "editor.h"

#include "backgroundview.h"
#include "editorlayout.h"
#include "editorstyle.h"
#include "parameterbinding.h"
#include "staticlabel.h"
#include "../../controls/dotmeter.h"
#include "../../controls/gainreductionmeter.h"
#include "../../controls/goldknob.h"
#include "../../controls/goldsegment.h"
#include "../../controls/goldswitch.h"
#include "../../controls/levelmeter.h"
#include "../../controls/palette.h"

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

// The window may be resized from half to twice the layout's size, keeping its aspect.
constexpr double kMinimumWidth = 440.0;
constexpr double kMaximumWidth = 1760.0;
constexpr double kAspectHeightPerWidth = 0.8636363636363636; // 760 / 880 = 19 / 22
constexpr double kZoomPerPixelOfWidth = 0.0011363636363636363; // 1 / 880
constexpr double kMinimumSnapshotScale = 0.25;
constexpr double kMaximumSnapshotScale = 4.0;

// The size every opening starts at (100 % zoom); the base class copies it.
ViewRect* defaultViewRect ()
{
	static ViewRect size (0, 0, static_cast<int32> (kEditorWidth),
	                      static_cast<int32> (kEditorHeight));
	return &size;
}

GoldKnob* makeKnob (const KnobSpec& spec, IControlListener* listener)
{
	return new GoldKnob (spec.rect, spec.knobDiameter, listener, spec.id, spec.minimum,
	                     spec.maximum, spec.defaultValue, spec.title, spec.detentCount,
	                     spec.detentLabels, spec.unit, spec.decimals, spec.logarithmic);
}

// The control bound to a parameter, if the layout has one (meters are not controls
// with listeners, but carry tags too: only listeners' controls are wanted here).
CControl* findControl (CFrame& frame, int32_t tag)
{
	CControl* found = nullptr;
	frame.forEachChild ([&] (CView* view) {
		auto* control = dynamic_cast<CControl*> (view);
		if (!found && control && control->getTag () == tag && control->getListener ())
			found = control;
	});
	return found;
}

GoldSwitch* makeSwitch (const SwitchSpec& spec, IControlListener* listener)
{
	return new GoldSwitch (spec.rect, listener, spec.id, spec.title, false);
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
	buildLayout ();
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

void BrakCompressorProEditor::buildLayout ()
{
	// Table order: later views lie on top and are hit-tested first.
	frame->addView (new BackgroundView (kBackgroundRect));

	gainReductionMeter =
	    new GainReductionMeter (kGainReductionRect, kParamGainReduction, kGainReductionFullScaleDb);
	frame->addView (gainReductionMeter);
	inputLevelMeter = new LevelMeter (kInputMeterRect, kParamInputLevelL, "INPUT", kLevelScaleMinDb,
	                                  kLevelScaleMaxDb, kLevelHeatStartDb, kLevelHeatEndDb);
	frame->addView (inputLevelMeter);
	outputLevelMeter =
	    new LevelMeter (kOutputMeterRect, kParamOutputLevelL, "OUTPUT", kLevelScaleMinDb,
	                    kLevelScaleMaxDb, kLevelHeatStartDb, kLevelHeatEndDb);
	frame->addView (outputLevelMeter);

	for (const KnobSpec* knob :
	     {&kInputGainKnob, &kThresholdKnob, &kRatioKnob, &kOutputGainKnob, &kSaturationKnob})
		frame->addView (makeKnob (*knob, this));

	frame->addView (makeSwitch (kOverdriveSwitch, this));
	frame->addView (makeKnob (kOverdriveKnob, this));
	frame->addView (makeSwitch (kDistortionSwitch, this));
	frame->addView (makeKnob (kDistortionKnob, this));
	frame->addView (makeSwitch (kFuzzSwitch, this));
	frame->addView (makeKnob (kFuzzKnob, this));
	frame->addView (new StaticLabel (kParallelLabelRect, "PARALLEL", "PROCESSING"));
	frame->addView (makeKnob (kCrossoverKnob, this));

	driveMeter = new DotMeter (kDriveMeterRect, kParamDriveMeter, "FX LEVEL");
	frame->addView (driveMeter);

	frame->addView (new GoldSegment (kCharacterRect, this, kParamAttRel, 2, kCharacterLabels,
	                                 "CHARACTER", nullptr, 0));
	frame->addView (makeSwitch (kAutoMakeupSwitch, this));
	frame->addView (makeSwitch (kBypassSwitch, this));
	frame->addView (new GoldSegment (kOversampleRect, this, kParamOversample, 5,
	                                 kOversampleLabels, "OVERSAMPLE", &kDialRed,
	                                 kOversampleDefaultIndex));

	loadControlValues ();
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
		// setValue clamps to the control's range and does not call the listener, so
		// loading sends nothing to the host.
		if (auto* control = findControl (*frame, static_cast<int32_t> (id)))
			control->setValue (*value);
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
	gainReductionMeter = nullptr;
	inputLevelMeter = nullptr;
	outputLevelMeter = nullptr;
	driveMeter = nullptr;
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
	// Only the width counts; the height follows from the fixed aspect ratio.
	const double width = std::clamp (static_cast<double> (rect->right - rect->left),
	                                 kMinimumWidth, kMaximumWidth);
	rect->right = rect->left + static_cast<int32> (width + 0.5);
	rect->bottom = rect->top + static_cast<int32> (width * kAspectHeightPerWidth + 0.5);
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
	if (!controller || !control)
		return;
	const int32_t tag = control->getTag ();
	if (tag < 0)
		return;
	const auto id = static_cast<Vst::ParamID> (tag);
	const auto normalized = normalizedFromControlValue (id, control->getValue ());
	if (!normalized)
		return;
	// The control has already opened the gesture (beginEdit), which reached the host
	// through the frame and VSTGUIEditor::beginEdit.
	controller->setParamNormalized (id, *normalized);
	controller->performEdit (id, *normalized);
}

void BrakCompressorProEditor::setGainReductionMeter (double value)
{
	if (gainReductionMeter)
		gainReductionMeter->setLevel (static_cast<float> (value));
}

void BrakCompressorProEditor::setDriveMeter (double value)
{
	if (driveMeter)
		driveMeter->setLevel (static_cast<float> (value));
}

void BrakCompressorProEditor::setInputLevelL (double value)
{
	if (inputLevelMeter)
		inputLevelMeter->setLeftLevel (static_cast<float> (value));
}

void BrakCompressorProEditor::setInputLevelR (double value)
{
	if (inputLevelMeter)
		inputLevelMeter->setRightLevel (static_cast<float> (value));
}

void BrakCompressorProEditor::setOutputLevelL (double value)
{
	if (outputLevelMeter)
		outputLevelMeter->setLeftLevel (static_cast<float> (value));
}

void BrakCompressorProEditor::setOutputLevelR (double value)
{
	if (outputLevelMeter)
		outputLevelMeter->setRightLevel (static_cast<float> (value));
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
