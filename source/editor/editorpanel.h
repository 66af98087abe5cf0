#pragma once

#include "editoredits.h"

#include "vstgui/lib/controls/icontrollistener.h"

#include <cstdint>

namespace VSTGUI {
class CFrame;
}

namespace BrakCompressorProVST {

class GainReductionMeter;
class LevelMeter;
class DotMeter;

// The editor's views, the same in every plug-in format: builds the 880 x 760 layout into
// a frame, shows the values a format pushes in (settings in plain units, meters 0 to 1)
// and hands the controls' changes to the format's EditorEdits. The gesture brackets reach
// the format through the frame's VSTGUIEditorInterface, as VSTGUI's controls send them.
class EditorPanel : public VSTGUI::IControlListener
{
public:
	explicit EditorPanel (EditorEdits& edits) : edits (edits) {}

	// Adds every view to the frame, later ones on top.
	void build (VSTGUI::CFrame& frame);
	// Forgets the views (before the frame removes them); values pushed in are dropped.
	void release ();

	// Shows a setting's plain value on its control, clamped to the control's range;
	// nothing for an identifier without a control or before build.
	void setControlValue (uint32_t id, float plain);
	// Feeds a meter (0 to 1, as the meters take it); nothing for other identifiers.
	void setMeter (uint32_t id, float value);

	// IControlListener
	void valueChanged (VSTGUI::CControl* control) override;

private:
	EditorEdits& edits;
	VSTGUI::CFrame* frame = nullptr;
	GainReductionMeter* gainReductionMeter = nullptr;
	LevelMeter* inputLevelMeter = nullptr;
	LevelMeter* outputLevelMeter = nullptr;
	DotMeter* driveMeter = nullptr;
};

} // namespace BrakCompressorProVST
