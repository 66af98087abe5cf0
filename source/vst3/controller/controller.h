#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace BrakCompressorProVST {

class BrakCompressorProEditor;

// The edit controller: registers the parameter table with the host and brings the
// parameters in line with the processor's saved state record. It keeps no state of its
// own; the host saves only the processor.
class BrakCompressorProController : public Steinberg::Vst::EditControllerEx1
{
public:
	static Steinberg::FUnknown* createInstance (void* context);

	// IPluginBase
	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API terminate () SMTG_OVERRIDE;

	// IEditController
	Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) SMTG_OVERRIDE;
	Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID tag,
	                                                  Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;

	// Editor link: which editor is attached to a host window, so that the meter values
	// the host relays reach it.
	void editorAttached (Steinberg::Vst::EditorView* view) SMTG_OVERRIDE;
	void editorRemoved (Steinberg::Vst::EditorView* view) SMTG_OVERRIDE;
	void editorDestroyed (Steinberg::Vst::EditorView* view) SMTG_OVERRIDE;

	// All parameters sit in the root unit, so we offer no unit information: the
	// interface list is that of EditController, without EditControllerEx1's IUnitInfo.
	OBJ_METHODS (BrakCompressorProController, EditControllerEx1)
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid,
	                                              void** obj) SMTG_OVERRIDE
	{
		return EditController::queryInterface (iid, obj);
	}
	REFCOUNT_METHODS (EditControllerEx1)

private:
	void registerParameters ();
	void forwardMeterValue (Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue value);

	// The attached editor; not owned (the host holds its reference).
	BrakCompressorProEditor* editor = nullptr;
};

} // namespace BrakCompressorProVST
