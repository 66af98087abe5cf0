#pragma once

#include "editorsnapshot.h"
#include "../../editor/editoredits.h"
#include "../../editor/editorpanel.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstguieditor.h"
#include "vstgui/lib/controls/icontrollistener.h"

namespace BrakCompressorProVST {

// The plug-in's window: one 880 x 760 layout of custom views, zoomed as a whole when the
// host resizes it. The views are the shared EditorPanel; its plain edits turn into
// normalised parameter edits for the host, and the controller feeds the meter values in
// while the editor is attached.
class BrakCompressorProEditor : public Steinberg::Vst::VSTGUIEditor,
                                public VSTGUI::IControlListener,
                                public EditorEdits,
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

	// IControlListener: the panel's, for callers that hold the editor
	void valueChanged (VSTGUI::CControl* control) override;

	// EditorEdits. The gesture brackets come through VSTGUIEditor from the frame.
	void beginPlainEdit (uint32_t id) override;
	void performPlainEdit (uint32_t id, float plain) override;
	void endPlainEdit (uint32_t id) override;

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
	void loadControlValues ();
	void openPlatformFrame (void* parent, const VSTGUI::PlatformType& platformType);

	EditorPanel panel {*this};
};

} // namespace BrakCompressorProVST
