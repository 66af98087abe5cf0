#pragma once

#include "editorsnapshot.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstguieditor.h"
#include "vstgui/lib/controls/icontrollistener.h"

namespace BrakCompressorProVST {

class GainReductionMeter;
class LevelMeter;
class DotMeter;

// The plug-in's window: one 880 x 760 layout of custom views, zoomed as a whole when the
// host resizes it. Controls turn into parameter edits for the host; the controller feeds
// the meter values in while the editor is attached.
class BrakCompressorProEditor : public Steinberg::Vst::VSTGUIEditor,
                                public VSTGUI::IControlListener,
                                public IEditorSnapshot
{
public:
	explicit BrakCompressorProEditor (Steinberg::Vst::EditController* controller);
	~BrakCompressorProEditor () override;

	// VSTGUIEditor
	bool PLUGIN_API open (void* parent, const VSTGUI::PlatformType& platformType) override;
	void PLUGIN_API close () override;

	// IPlugView
	Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
	Steinberg::tresult PLUGIN_API canResize () override;
	Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* rect) override;

	// IControlListener
	void valueChanged (VSTGUI::CControl* control) override;

	// Meter feeding, called by the controller with the value the host delivered; each
	// is dropped while its meter does not exist.
	void setGainReductionMeter (double value);
	void setDriveMeter (double value);
	void setInputLevelL (double value);
	void setInputLevelR (double value);
	void setOutputLevelL (double value);
	void setOutputLevelR (double value);

	// IEditorSnapshot (our tools only)
	Steinberg::tresult PLUGIN_API renderPng (double scale, Steinberg::IBStream* stream) override;

	OBJ_METHODS (BrakCompressorProEditor, VSTGUIEditor)
	DEFINE_INTERFACES
		DEF_INTERFACE (IEditorSnapshot)
	END_DEFINE_INTERFACES (VSTGUIEditor)
	REFCOUNT_METHODS (VSTGUIEditor)

private:
	void buildLayout ();
	void loadControlValues ();
	void openPlatformFrame (void* parent, const VSTGUI::PlatformType& platformType);

	GainReductionMeter* gainReductionMeter = nullptr;
	LevelMeter* inputLevelMeter = nullptr;
	LevelMeter* outputLevelMeter = nullptr;
	DotMeter* driveMeter = nullptr;
};

} // namespace BrakCompressorProVST
