#pragma once

// One CLAP instance over the core: life cycle, audio ports, parameters, state, latency,
// tail and the meters. The C callbacks the host calls are in plugin.cpp; this class does
// the work.
//
// Threads, as CLAP has them: construction, init, activate/deactivate, the parameters'
// information and texts, state and destruction on the main thread; process, reset and
// start/stop_processing on the audio thread; flush on the audio thread while active and on
// the main thread otherwise, never at the same time as process. The core's settings are
// atomic scalars, and the meters the audio thread writes for get_value are atomics too.

#include "editqueue.h"
#include "parametertexts.h"
#include "../core/processorcore.h"

#include <clap/clap.h>

#include <array>
#include <atomic>
#include <memory>

namespace BrakCompressorProVST {
namespace Clap {

class Editor;

class Plugin
{
public:
	// `callbacks`: the descriptor and the C functions; plugin_data is set to this instance.
	Plugin (const clap_host_t* host, const clap_plugin_t& callbacks);

	const clap_plugin_t* clapPlugin () const { return &plugin; }
	static Plugin& of (const clap_plugin_t* plugin)
	{
		return *static_cast<Plugin*> (plugin->plugin_data);
	}

	bool activate (double sampleRate);
	void deactivate () { active = false; }
	bool isActive () const { return active; }
	void reset () noexcept { core.activate (); }
	clap_process_status process (const clap_process_t& process) noexcept;
	void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

	bool paramInfo (uint32_t index, clap_param_info_t& info) const;
	bool paramValue (clap_id id, double& value) const;
	bool valueToText (clap_id id, double value, char* out, uint32_t capacity) const;
	bool textToValue (clap_id id, const char* text, double& value) const;

	bool saveState (const clap_ostream_t& stream) const;
	bool loadState (const clap_istream_t& stream);

	uint32_t tailSamples () const;

	const ProcessorCore& processorCore () const { return core; }

	// The editor (X11 on Linux, Win32 on Windows): made by gui.create, gone with gui.destroy or the plug-in.
	bool createEditor ();
	void destroyEditor ();
	Editor* editor () const { return editorPtr.get (); }

	~Plugin ();

private:
	// The editor's edits to the core and on to the host as gesture and value events.
	void takeEdits (const clap_output_events_t* out) noexcept;
	void sendMeters (const MeterValues& meters, const clap_output_events_t* out) noexcept;

	clap_plugin_t plugin {};
	const clap_host_t* host;
	ProcessorCore core;
	ParameterTexts texts;
	double sampleRate = 44100.0;
	bool active = false;
	// The last block's meters in the meter parameters' plain units, by table row.
	std::array<std::atomic<float>, kParameterCount - kSettingCount> meterValues {};
	EditQueue edits;
	std::unique_ptr<Editor> editorPtr;
};

} // namespace Clap
} // namespace BrakCompressorProVST
