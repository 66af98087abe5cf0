#pragma once

#include "hostframe.h"

#include "hostlib/plugininstance.h"

#include "pluginterfaces/gui/iplugview.h"

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// The meter parameters as the processor sends them and as --meters lists them.
constexpr Steinberg::Vst::ParamID kMeterIds[6] = {108, 116, 117, 119, 118, 120};

// A plug-in's editor view as a host holds it: created by the controller, given the host
// frame (with the run loop), attached to a parent window (or to none, for offscreen
// pictures), removed and released at the end.
class EditorSession
{
public:
	// Applies the settings to the controller first, so that the editor opens showing
	// them. Throws HostError when there is no controller or no editor.
	EditorSession (PluginInstance& plugin, const std::vector<std::string>& sets,
	               const std::vector<std::string>& params);
	~EditorSession ();

	EditorSession (const EditorSession&) = delete;
	EditorSession& operator= (const EditorSession&) = delete;

	// parent: an X11 window ID, or nullptr for no window. Throws HostError.
	void attach (void* parent);

	// Delivers meter values as a host relays the processor's output changes; repeated so
	// that the meters' own smoothing settles on them.
	void settleMeters (const std::vector<double>& values);

	// The PNG picture of the editor as it is, through its snapshot interface.
	std::vector<uint8_t> snapshotPng (double scale);

	Steinberg::IPlugView& view () { return *plugView; }
	HostFrame& frame () { return *hostFrame; }
	Steinberg::Vst::IEditController& controller () { return *editController; }

private:
	Steinberg::Vst::IEditController* editController;
	Steinberg::IPtr<HostFrame> hostFrame;
	Steinberg::IPtr<Steinberg::IPlugView> plugView;
	bool attached {false};
};

} // namespace Host
} // namespace BrakCompressorProVST
