/*
 * Fills a frame with the editor's views and passes values both ways between them and the plug-in
 * format. build creates the views and keeps pointers to the frame and the meters; release drops
 * those pointers. In between, setControlValue finds a control by its tag and setMeter uses the
 * kept meter pointers, while a user's change returns through valueChanged to EditorEdits. Settings
 * stay in plain units on both paths, so nothing is converted here.
 */
#include "editorpanel.h"

#include "backgroundview.h"
#include "editorlayout.h"
#include "staticlabel.h"
#include "../controls/dotmeter.h"
#include "../controls/gainreductionmeter.h"
#include "../controls/goldknob.h"
#include "../controls/goldsegment.h"
#include "../controls/goldswitch.h"
#include "../controls/levelmeter.h"
#include "../controls/palette.h"
#include "../parameters/parameterid.h"

#include "vstgui/lib/cframe.h"

namespace BrakCompressorProVST {

using namespace VSTGUI;

namespace {

// The new knob has no owner until addView takes it. The range and default are three floats in a
// row, so swapping two of them would still compile.
GoldKnob* makeKnob (const KnobSpec& spec, IControlListener* listener)
{
	return new GoldKnob (spec.rect, spec.knobDiameter, listener, spec.id, spec.minimum,
	                     spec.maximum, spec.defaultValue, spec.title, spec.detentCount,
	                     spec.detentLabels, spec.unit, spec.decimals, spec.logarithmic);
}

GoldSwitch* makeSwitch (const SwitchSpec& spec, IControlListener* listener)
{
	return new GoldSwitch (spec.rect, listener, spec.id, spec.title, false);
}

// The control bound to a parameter, if the layout has one (meters are not controls
// with listeners, but carry tags too: only listeners' controls are wanted here).
CControl* findControl (CFrame& frame, int32_t tag)
{
	CControl* found = nullptr;
	// The walk does not stop at a match, so the test on found keeps the first one. It visits the
	// frame's direct children, so a control inside a nested container would be missed.
	frame.forEachChild ([&] (CView* view) {
		auto* control = dynamic_cast<CControl*> (view);
		if (!found && control && control->getTag () == tag && control->getListener ())
			found = control;
	});
	return found;
}

} // namespace

// The frame owns the added views. The meter members only borrow theirs and would dangle if kept
// after the frame has removed them.
void EditorPanel::build (CFrame& target)
{
	frame = &target;
	frame->addView (new BackgroundView (kBackgroundRect));

	gainReductionMeter =
	    new GainReductionMeter (kGainReductionRect, kParamGainReduction, kGainReductionFullScaleDb);
	frame->addView (gainReductionMeter);
	// One view shows both channels: it carries the left channel's tag, and setMeter sends it the
	// right channel's values too.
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

	// The step count must match the label array, which is passed as a bare pointer without its
	// length.
	frame->addView (new GoldSegment (kCharacterRect, this, kParamAttRel, 2, kCharacterLabels,
	                                 "CHARACTER", nullptr, 0));
	frame->addView (makeSwitch (kAutoMakeupSwitch, this));
	frame->addView (makeSwitch (kBypassSwitch, this));
	frame->addView (new GoldSegment (kOversampleRect, this, kParamOversample, 5,
	                                 kOversampleLabels, "OVERSAMPLE", &kDialRed,
	                                 kOversampleDefaultIndex));
}

void EditorPanel::release ()
{
	frame = nullptr;
	gainReductionMeter = nullptr;
	inputLevelMeter = nullptr;
	outputLevelMeter = nullptr;
	driveMeter = nullptr;
}

// For example, kParamRatio with 2 moves the ratio knob to "2:1". A meter's identifier changes
// nothing, because findControl skips controls without a listener.
void EditorPanel::setControlValue (uint32_t id, float plain)
{
	if (!frame)
		return;
	// setValue clamps to the control's range and does not call the listener, so
	// showing a value sends nothing back. Nor does it redraw: a window that is already
	// open is told (before opening, nothing is drawn yet and this does nothing).
	if (auto* control = findControl (*frame, static_cast<int32_t> (id)))
	{
		control->setValue (plain);
		control->invalid ();
	}
}

// Meters are reached by pointer because the right channels have no view with their own tag. The
// null checks cover calls before build and after release.
void EditorPanel::setMeter (uint32_t id, float value)
{
	switch (id)
	{
		case kParamGainReduction:
			if (gainReductionMeter)
				gainReductionMeter->setLevel (value);
			break;
		case kParamDriveMeter:
			if (driveMeter)
				driveMeter->setLevel (value);
			break;
		case kParamInputLevelL:
			if (inputLevelMeter)
				inputLevelMeter->setLeftLevel (value);
			break;
		case kParamInputLevelR:
			if (inputLevelMeter)
				inputLevelMeter->setRightLevel (value);
			break;
		case kParamOutputLevelL:
			if (outputLevelMeter)
				outputLevelMeter->setLeftLevel (value);
			break;
		case kParamOutputLevelR:
			if (outputLevelMeter)
				outputLevelMeter->setRightLevel (value);
			break;
		default: break;
	}
}

void EditorPanel::valueChanged (CControl* control)
{
	// A negative tag names no parameter; cast to uint32_t, -1 would reach the format as identifier
	// 4294967295.
	if (!control || control->getTag () < 0)
		return;
	// The control has already opened the gesture, which reached the format through the
	// frame's editor interface.
	edits.performPlainEdit (static_cast<uint32_t> (control->getTag ()), control->getValue ());
}

} // namespace BrakCompressorProVST
