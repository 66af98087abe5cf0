#pragma once

#include "editorembedding.h"
#include "../editqueue.h"
#include "../../editor/editoredits.h"
#include "../../editor/editorpanel.h"

#include <clap/clap.h>

#include "vstgui/lib/cframe.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace BrakCompressorProVST {
namespace Clap {

// What the editor reads of the plug-in (main thread): a setting's current plain value and
// a meter's last value (0 to 1, as the meters take it).
struct EditorSource
{
	std::function<bool (uint32_t id, double& plain)> setting;
	std::function<float (uint32_t id)> meter;
};

// The editor as the CLAP GUI: the shared EditorPanel in a VSTGUI frame embedded in the
// host's window, the same on every platform; what differs (the window api, the run loop,
// the timers) is the platform's EditorEmbedding. Edits go to the plug-in's edit queue and
// the host is asked to flush, which sends them on as gesture and value events; on each
// tick the controls follow the plug-in's settings (automation, a state load) and the
// meters its last block.
class Editor final : public EditorEdits, public VSTGUI::VSTGUIEditorInterface
{
public:
	// Null when the host lacks what the platform's editor needs (on X11 timer-support and
	// posix-fd-support).
	static Editor* create (const clap_host_t* host, EditQueue& edits, EditorSource source);
	~Editor () override;

	// The host's window, of the platform's api (EditorEmbedding::windowApi ()).
	bool setParent (const clap_window_t& parent);
	bool show ();
	bool hide ();
	void size (uint32_t& width, uint32_t& height) const;
	// The nearest size the editor takes (half to twice its layout, the aspect kept).
	static void adjust (uint32_t& width, uint32_t& height);
	bool setSize (uint32_t width, uint32_t height);

	void onTimer (clap_id timer);
	void onFd (int fd);

	VSTGUI::CFrame* frameForTests () const { return frame; }

	// EditorEdits
	void beginPlainEdit (uint32_t id) override;
	void performPlainEdit (uint32_t id, float plain) override;
	void endPlainEdit (uint32_t id) override;
	// VSTGUIEditorInterface: the controls' gesture brackets
	void beginEdit (int32_t index) override;
	void endEdit (int32_t index) override;

private:
	Editor (const clap_host_t* host, EditQueue& edits, EditorSource source);
	void send (const Edit& edit);
	void followPlugin ();

	const clap_host_t* host;
	const clap_host_params_t* hostParams;
	std::unique_ptr<EditorEmbedding> embedding;
	bool open = false;
	EditQueue& edits;
	EditorSource source;
	EditorPanel panel {*this};
	// The value each control shows, so that only a change is pushed to it.
	std::array<float, 128> shown {};
	std::array<bool, 128> shownValid {};
};

} // namespace Clap
} // namespace BrakCompressorProVST
