// The module's one export, clap_entry: the factory with our one plug-in, and the C
// callbacks that lead to a Plugin and its extensions.
#include "plugin.h"
#include "gui/guiextension.h"
#include "gui/vstguisession.h"
#include "pluginidentity.h"

#include <cstring>
#include <new>

namespace BrakCompressorProVST {
namespace Clap {
namespace {

// The closing nullptr marks the end of the list for the host, so it has to stay last.
const char* const kFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_COMPRESSOR,
                                 CLAP_PLUGIN_FEATURE_DISTORTION, CLAP_PLUGIN_FEATURE_STEREO,
                                 nullptr};

// Filled by position: the order must stay that of clap_plugin_descriptor_t.
const clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION_INIT, kPluginId,   BRAK_PLUGIN_NAME,    BRAK_VENDOR,
    kPluginUrl,        "",          "",                  BRAK_VERSION_STRING,
    kPluginDescription, kFeatures};

// Leads from the C struct the host passes back to the C++ object behind it; the callbacks that
// need the Plugin go through here.
Plugin& self (const clap_plugin_t* plugin) { return Plugin::of (plugin); }

// ---- audio ports: one stereo main input and output, processed in place if the host likes

constexpr clap_id kMainInputId = 0;
constexpr clap_id kMainOutputId = 1;

uint32_t audioPortCount (const clap_plugin_t*, bool) { return 1; }

bool audioPortInfo (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
	if (index != 0 || !info)
		return false;
	std::memset (info, 0, sizeof *info);
	info->id = isInput ? kMainInputId : kMainOutputId;
	// Copies at most one byte less than the field holds; the memset above left the last byte zero,
	// so the name is terminated even if it is cut.
	std::strncpy (info->name, isInput ? "Stereo In" : "Stereo Out", sizeof info->name - 1);
	info->flags = CLAP_AUDIO_PORT_IS_MAIN;
	info->channel_count = 2;
	info->port_type = CLAP_PORT_STEREO;
	// Each port names the other, which lets the host pass one buffer for both. The audio path must
	// therefore cope with input and output at the same address.
	info->in_place_pair = isInput ? kMainOutputId : kMainInputId;
	return true;
}

const clap_plugin_audio_ports_t kAudioPorts = {audioPortCount, audioPortInfo};

// ---- parameters

uint32_t paramCount (const clap_plugin_t*) { return uint32_t (kParameterCount); }

// Plugin's method takes a reference, so a null pointer has to be refused before it is
// dereferenced. paramValue and textToValue do the same for their result.
bool paramInfo (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
	return info && self (plugin).paramInfo (index, *info);
}

bool paramValue (const clap_plugin_t* plugin, clap_id id, double* value)
{
	return value && self (plugin).paramValue (id, *value);
}

bool valueToText (const clap_plugin_t* plugin, clap_id id, double value, char* out,
                  uint32_t capacity)
{
	return self (plugin).valueToText (id, value, out, capacity);
}

bool textToValue (const clap_plugin_t* plugin, clap_id id, const char* text, double* value)
{
	return value && self (plugin).textToValue (id, text, *value);
}

// How the editor's queued edits get out while no audio runs: the editor calls request_flush, and
// the host answers with this call or with a process.
void paramFlush (const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t* out)
{
	self (plugin).flush (in, out);
}

const clap_plugin_params_t kParams = {paramCount, paramInfo, paramValue, valueToText,
                                      textToValue, paramFlush};

// ---- state, latency, tail

bool stateSave (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
	return stream && self (plugin).saveState (*stream);
}

bool stateLoad (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
	return stream && self (plugin).loadState (*stream);
}

const clap_plugin_state_t kState = {stateSave, stateLoad};

// Tells the host that the output is not delayed against the input. Processing that looks ahead
// would have to report its samples here, or the host would leave the track misaligned.
uint32_t latency (const clap_plugin_t*) { return 0; }
const clap_plugin_latency_t kLatency = {latency};

uint32_t tail (const clap_plugin_t* plugin) { return self (plugin).tailSamples (); }
const clap_plugin_tail_t kTail = {tail};

// ---- the plug-in's life

bool init (const clap_plugin_t*) { return true; }

// Ends what createPlugin began: the object comes from a plain new there, so it must go by a plain
// delete here.
void destroy (const clap_plugin_t* plugin) { delete &self (plugin); }

// The host's smallest and largest frame counts are dropped, since the core runs blocks of any
// length; only the sample rate is passed on.
bool activate (const clap_plugin_t* plugin, double sampleRate, uint32_t, uint32_t)
{
	return self (plugin).activate (sampleRate);
}

void deactivate (const clap_plugin_t* plugin) { self (plugin).deactivate (); }

// There is nothing to start, but false would tell the host that processing failed to begin.
bool startProcessing (const clap_plugin_t*) { return true; }

void stopProcessing (const clap_plugin_t*) {}

void reset (const clap_plugin_t* plugin) { self (plugin).reset (); }

clap_process_status process (const clap_plugin_t* plugin, const clap_process_t* process)
{
	return process ? self (plugin).process (*process) : CLAP_PROCESS_ERROR;
}

// Compares the text of the identifiers, as the host's strings have their own addresses. The tables
// are constants of the module, so the pointers stay good while it is loaded. The null test must
// come first: guiExtension compares without one.
const void* extension (const clap_plugin_t*, const char* id)
{
	if (!id)
		return nullptr;
	if (!std::strcmp (id, CLAP_EXT_AUDIO_PORTS))
		return &kAudioPorts;
	if (!std::strcmp (id, CLAP_EXT_PARAMS))
		return &kParams;
	if (!std::strcmp (id, CLAP_EXT_STATE))
		return &kState;
	if (!std::strcmp (id, CLAP_EXT_LATENCY))
		return &kLatency;
	if (!std::strcmp (id, CLAP_EXT_TAIL))
		return &kTail;
	return guiExtension (id);
}

void onMainThread (const clap_plugin_t*) {}

// The plug-in data is nullptr because this one constant table is handed to every Plugin as it is
// constructed, and belongs to no instance.
const clap_plugin_t kCallbacks = {&kDescriptor, nullptr,         init,    destroy,
                                  activate,     deactivate,      startProcessing,
                                  stopProcessing, reset,         process, extension,
                                  onMainThread};

// ---- the factory

uint32_t pluginCount (const clap_plugin_factory_t*) { return 1; }

// Has to agree with pluginCount: one plug-in, so index 0 is the only one answered.
const clap_plugin_descriptor_t* pluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
	return index == 0 ? &kDescriptor : nullptr;
}

const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host,
                                   const char* id)
{
	// The order matters: host and id are tested before strcmp and clap_version read through them.
	if (!host || !id || std::strcmp (id, kPluginId) != 0 ||
	    !clap_version_is_compatible (host->clap_version))
		return nullptr;
	// With nothrow a failed allocation gives null, which the host gets as its answer, instead of
	// an exception crossing the C interface. On success the host owns the plug-in until it calls
	// destroy.
	Plugin* plugin = new (std::nothrow) Plugin (host, kCallbacks);
	return plugin ? plugin->clapPlugin () : nullptr;
}

const clap_plugin_factory_t kFactory = {pluginCount, pluginDescriptor, createPlugin};

// ---- the entry: nothing to set up or tear down, so init and deinit may come any number
// of times

bool entryInit (const char* path)
{
	// where the editor's resources lie beside the module (Linux; the Windows module asks
	// Windows for its own file)
	setModulePath (path);
	return true;
}

void entryDeinit () {}

const void* entryFactory (const char* id)
{
	return id && !std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) ? &kFactory : nullptr;
}

} // namespace
} // namespace Clap
} // namespace BrakCompressorProVST

// Hosts look this symbol up by name in the loaded module, so it needs C linkage, the export mark
// and exactly this name.
extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT, BrakCompressorProVST::Clap::entryInit,
    BrakCompressorProVST::Clap::entryDeinit, BrakCompressorProVST::Clap::entryFactory};
