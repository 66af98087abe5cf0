#pragma once

#include "../../editor/editoredits.h"
#include "../../editor/editorpanel.h"

#include "lv2/ui/ui.h"
#include "vstgui/lib/cframe.h"

#include <cstdint>

namespace BrakCompressorProVST {
namespace Lv2 {

// What the host offered at instantiation; every member may be missing.
struct HostFeatures
{
	uintptr_t parentWindow = 0;
	const LV2UI_Resize* resize = nullptr;
	const LV2UI_Touch* touch = nullptr;
};

// The editor as an LV2 X11 UI. It talks to the plug-in through ports alone: a control's
// gesture becomes the host's touch (when offered) around plain port writes; port events
// move the controls and feed the meters. The window is VSTGUI's, embedded in the host's
// parent and driven by the host's idle calls.
class PluginUi final : public EditorEdits, public VSTGUI::VSTGUIEditorInterface
{
public:
	PluginUi (LV2UI_Write_Function write, LV2UI_Controller controller,
	          const HostFeatures& features);
	~PluginUi () override;

	// The X window to hand the host, 0 when none could be opened.
	uintptr_t window () const;

	// A port's new value from the host (protocol 0: one float).
	void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
	// The host resized the parent: the nearest allowed size is zoomed to; a different one
	// is asked back. Ignored without the host's resize feature (the window stays at 100 %).
	int hostResized (int width, int height);
	// The host's idle call: X events, VSTGUI's timers, and a window size the host set.
	void idle ();

	VSTGUI::CFrame* frameForTests () const { return frame; }

	// EditorEdits
	void beginPlainEdit (uint32_t id) override;
	void performPlainEdit (uint32_t id, float plain) override;
	void endPlainEdit (uint32_t id) override;

	// VSTGUIEditorInterface: the controls' gesture brackets
	void beginEdit (int32_t index) override;
	void endEdit (int32_t index) override;

private:
	void showInitialValues ();
	void showWindow ();
	void followWindowSize ();
	void touch (uint32_t id, bool grabbed);

	LV2UI_Write_Function write;
	LV2UI_Controller controller;
	HostFeatures features;
	EditorPanel panel {*this};
};

} // namespace Lv2
} // namespace BrakCompressorProVST
