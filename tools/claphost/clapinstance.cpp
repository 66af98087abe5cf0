/*
 * Plays the host for a CLAP plug-in: it records the calls the plug-in makes and takes an instance
 * through create, init, activate, start_processing and process, then back down in reverse. The
 * host callbacks are plain C functions that reach their ClapHostContext through host_data, so the
 * context must outlive the instances made with it. Two flags, active and processing, tell which
 * steps have to be undone. Parameters and state go through the plug-in's own extensions, with byte
 * vectors standing behind the state streams.
 */
#include "clapinstance.h"

#include "hostlib/hosterror.h"

#include <algorithm>
#include <cstring>

namespace BrakCompressorProVST {
namespace Host {

namespace {

ClapHostContext& contextOf (const clap_host_t* host)
{
	return *static_cast<ClapHostContext*> (host->host_data);
}

// ---- the host's extensions: each call counted, the main-thread-only ones checked

bool isMainThread (const clap_host_t* host)
{
	return std::this_thread::get_id () == contextOf (host).mainThread;
}

// Until the first process call the stored id is a default one, which matches no running thread, so
// the answer is false everywhere.
bool isAudioThread (const clap_host_t* host)
{
	return std::this_thread::get_id () == contextOf (host).audioThread.load ();
}

const clap_host_thread_check_t kThreadCheck = {isMainThread, isAudioThread};

// A call from the wrong thread is counted, not refused: the caller carries on with its work
// afterwards.
void checkMainThread (const clap_host_t* host)
{
	if (!isMainThread (host))
		++contextOf (host).mainThreadViolations;
}

void paramsRescan (const clap_host_t* host, clap_param_rescan_flags)
{
	checkMainThread (host);
	++contextOf (host).rescans;
}

void paramsClear (const clap_host_t* host, clap_id, clap_param_clear_flags) { checkMainThread (host); }

// No thread check here, since CLAP does not tie request_flush to the main thread; the counter is
// atomic for that reason.
void paramsRequestFlush (const clap_host_t* host) { ++contextOf (host).flushRequests; }

const clap_host_params_t kParams = {paramsRescan, paramsClear, paramsRequestFlush};

void markDirty (const clap_host_t* host)
{
	checkMainThread (host);
	++contextOf (host).dirtyMarks;
}

const clap_host_state_t kState = {markDirty};

void latencyChanged (const clap_host_t* host) { checkMainThread (host); }

const clap_host_latency_t kLatency = {latencyChanged};

void tailChanged (const clap_host_t*) {}

const clap_host_tail_t kTail = {tailChanged};

void logMessage (const clap_host_t*, clap_log_severity, const char*) {}

// Records the timer without starting one. Ids count up from 1 and are not freed by unregistering:
// with 1 and 2 registered and 1 removed, the next is 3.
bool registerTimer (const clap_host_t* host, uint32_t periodMs, clap_id* id)
{
	checkMainThread (host);
	auto& context = contextOf (host);
	if (!id)
		return false;
	*id = context.nextTimerId++;
	context.timers.push_back ({*id, periodMs});
	return true;
}

bool unregisterTimer (const clap_host_t* host, clap_id id)
{
	checkMainThread (host);
	auto& timers = contextOf (host).timers;
	for (auto it = timers.begin (); it != timers.end (); ++it)
		if (it->id == id)
		{
			// Erasing invalidates the iterator, so the loop has to end here.
			timers.erase (it);
			return true;
		}
	return false;
}

const clap_host_timer_support_t kTimerSupport = {registerTimer, unregisterTimer};

bool registerFd (const clap_host_t* host, int fd, clap_posix_fd_flags_t)
{
	checkMainThread (host);
	contextOf (host).fds.push_back (fd);
	return true;
}

// The flags are not stored at registration, so there is nothing to update, and any descriptor is
// accepted.
bool modifyFd (const clap_host_t* host, int, clap_posix_fd_flags_t)
{
	checkMainThread (host);
	return true;
}

bool unregisterFd (const clap_host_t* host, int fd)
{
	checkMainThread (host);
	auto& fds = contextOf (host).fds;
	for (auto it = fds.begin (); it != fds.end (); ++it)
		if (*it == fd)
		{
			fds.erase (it);
			return true;
		}
	return false;
}

const clap_host_posix_fd_support_t kFdSupport = {registerFd, modifyFd, unregisterFd};

const clap_host_log_t kLog = {logMessage};

} // namespace

ClapHostContext::ClapHostContext () : mainThread (std::this_thread::get_id ())
{
	api.clap_version = CLAP_VERSION;
	api.host_data = this;
	api.name = "brak clap host";
	api.vendor = "Orvane Audio";
	api.url = "";
	api.version = "1";
	api.get_extension = &ClapHostContext::extension;
	api.request_restart = &ClapHostContext::requestRestart;
	api.request_process = &ClapHostContext::requestProcess;
	api.request_callback = &ClapHostContext::requestCallback;
}

const void* ClapHostContext::extension (const clap_host_t* host, const char* id)
{
	if (!id)
		return nullptr;
	// Timers need both flags. With guiSupport alone, a query for timer support matches none of the
	// names below and ends at the null return.
	if (contextOf (host).guiSupport && contextOf (host).guiTimers &&
	    !std::strcmp (id, CLAP_EXT_TIMER_SUPPORT))
		return &kTimerSupport;
	if (contextOf (host).guiSupport && !std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT))
		return &kFdSupport;
	if (!std::strcmp (id, CLAP_EXT_THREAD_CHECK))
		return &kThreadCheck;
	if (!std::strcmp (id, CLAP_EXT_PARAMS))
		return &kParams;
	if (!std::strcmp (id, CLAP_EXT_STATE))
		return &kState;
	if (!std::strcmp (id, CLAP_EXT_LATENCY))
		return &kLatency;
	if (!std::strcmp (id, CLAP_EXT_TAIL))
		return &kTail;
	if (!std::strcmp (id, CLAP_EXT_LOG))
		return &kLog;
	return nullptr;
}

void ClapHostContext::requestRestart (const clap_host_t* host) { ++contextOf (host).restartRequests; }
void ClapHostContext::requestProcess (const clap_host_t* host) { ++contextOf (host).processRequests; }
void ClapHostContext::requestCallback (const clap_host_t* host)
{
	++contextOf (host).callbackRequests;
}

ClapInstance::ClapInstance (const ClapModule& module, ClapHostContext& context,
                            const std::string& id)
: context (context)
{
	// An empty id resolves to the module's first plug-in here, so the factory below is given a
	// real id.
	const clap_plugin_descriptor_t& descriptor = module.descriptor (id);
	pluginPtr = module.factory ().create_plugin (&module.factory (), context.host (), descriptor.id);
	if (!pluginPtr)
		throw HostError (std::string ("the factory did not create ") + descriptor.id);
	if (!pluginPtr->init (pluginPtr))
	{
		// The destructor does not run when a constructor throws, so the plug-in must be destroyed
		// by hand.
		pluginPtr->destroy (pluginPtr);
		throw HostError (std::string ("the plug-in did not initialise: ") + descriptor.id);
	}
	// Asked for only after init, because CLAP forbids get_extension before it. Stays null when the
	// plug-in has no parameters extension.
	paramsPtr = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
}

ClapInstance::~ClapInstance ()
{
	deactivate ();
	pluginPtr->destroy (pluginPtr);
}

bool ClapInstance::activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
	// CLAP activates only a deactivated plug-in, so a second activate, say with a new sample rate,
	// first ends the running one. If activation fails, active stays false and no deactivate call
	// follows.
	deactivate ();
	active = pluginPtr->activate (pluginPtr, sampleRate, minFrames, maxFrames);
	return active;
}

void ClapInstance::deactivate ()
{
	if (!active)
		return;
	// Processing must stop before deactivation. It is skipped when no block has been started since
	// activation.
	if (processing)
		pluginPtr->stop_processing (pluginPtr);
	processing = false;
	pluginPtr->deactivate (pluginPtr);
	active = false;
}

clap_process_status ClapInstance::process (const float* const* in, float* const* out,
                                           uint32_t channels, uint32_t frames,
                                           const InputEvents& events, OutputEvents& outEvents,
                                           const float* const* sideChain, uint32_t sideChannels)
{
	// Set before start_processing, as the plug-in may already ask there whether it is on the audio
	// thread. It is renewed with every block, so the latest caller counts.
	context.audioThread = std::this_thread::get_id ();
	if (!processing)
		processing = pluginPtr->start_processing (pluginPtr);
	clap_audio_buffer_t inputs[2] {};
	// CLAP uses one buffer struct for both directions, with non-const pointers, hence the cast on
	// the inputs.
	inputs[0].data32 = const_cast<float**> (in);
	inputs[0].channel_count = channels;
	inputs[1].data32 = const_cast<float**> (sideChain);
	inputs[1].channel_count = sideChannels;
	clap_audio_buffer_t output {};
	output.data32 = const_cast<float**> (out);
	output.channel_count = channels;
	clap_process_t p {};
	// A steady time of -1 means that none is available, and a null transport means a free-running
	// host.
	p.steady_time = -1;
	p.frames_count = frames;
	p.transport = nullptr;
	p.audio_inputs = inputs;
	p.audio_outputs = &output;
	// The second entry of inputs is filled in either way, but the plug-in is told of it only when
	// a side chain was passed.
	p.audio_inputs_count = sideChain ? 2 : 1;
	p.audio_outputs_count = 1;
	p.in_events = events.list ();
	p.out_events = outEvents.list ();
	return pluginPtr->process (pluginPtr, &p);
}

std::vector<clap_param_info_t> ClapInstance::parameterInfos () const
{
	std::vector<clap_param_info_t> infos;
	if (!paramsPtr)
		return infos;
	const uint32_t count = paramsPtr->count (pluginPtr);
	for (uint32_t i = 0; i < count; ++i)
	{
		clap_param_info_t info {};
		// An index the plug-in gives no info for is left out, so a position in the result need not
		// be the plug-in's parameter index.
		if (paramsPtr->get_info (pluginPtr, i, &info))
			infos.push_back (info);
	}
	return infos;
}

clap_id ClapInstance::parameterNamed (const std::string& name) const
{
	// The match is exact and the first one wins. The infos are fetched anew on each call.
	for (const clap_param_info_t& info : parameterInfos ())
		if (name == info.name)
			return info.id;
	throw HostError ("no parameter named " + name);
}

ParameterValue ClapInstance::parseSetting (const std::string& setting) const
{
	// Split at the first '=', so "A=b=c" gives the name "A" and the text "b=c".
	const size_t eq = setting.find ('=');
	if (eq == std::string::npos)
		throw HostError ("not a setting: " + setting);
	ParameterValue result;
	result.id = parameterNamed (setting.substr (0, eq));
	const std::string text = setting.substr (eq + 1);
	// paramsPtr cannot be null here: without the extension the list of infos is empty and
	// parameterNamed has already thrown.
	if (!paramsPtr->text_to_value (pluginPtr, result.id, text.c_str (), &result.value))
		throw HostError ("the plug-in does not read " + setting);
	return result;
}

double ClapInstance::value (clap_id id) const
{
	double v = 0.0;
	if (!paramsPtr || !paramsPtr->get_value (pluginPtr, id, &v))
		throw HostError ("no value for parameter " + std::to_string (id));
	return v;
}

std::string ClapInstance::text (clap_id id, double value) const
{
	char buffer[CLAP_NAME_SIZE] {};
	if (!paramsPtr || !paramsPtr->value_to_text (pluginPtr, id, value, buffer, sizeof buffer))
		throw HostError ("no text for parameter " + std::to_string (id));
	return buffer;
}

namespace {

struct ByteSink
{
	std::vector<uint8_t> bytes;
	// Takes the whole chunk at once and reports its full size, so the plug-in never sees a partial
	// write.
	static int64_t write (const clap_ostream_t* stream, const void* data, uint64_t size)
	{
		auto& sink = *static_cast<ByteSink*> (stream->ctx);
		const auto* p = static_cast<const uint8_t*> (data);
		sink.bytes.insert (sink.bytes.end (), p, p + size);
		return int64_t (size);
	}
};

struct ByteSource
{
	// Held by reference, so the vector must outlive the load that reads from it.
	const std::vector<uint8_t>& bytes;
	size_t at = 0;
	static int64_t read (const clap_istream_t* stream, void* data, uint64_t size)
	{
		auto& source = *static_cast<ByteSource*> (stream->ctx);
		// Clamped to what is left, and 0 marks the end of the stream: from 10 bytes, reads of 8
		// return 8, then 2, then 0.
		const size_t n = size_t (std::min<uint64_t> (size, source.bytes.size () - source.at));
		if (n == 0)
			return 0;
		std::memcpy (data, source.bytes.data () + source.at, n);
		source.at += n;
		return int64_t (n);
	}
};

} // namespace

std::vector<uint8_t> ClapInstance::saveState () const
{
	const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
	if (!state)
		throw HostError ("the plug-in has no state extension");
	ByteSink sink;
	const clap_ostream_t stream {&sink, &ByteSink::write};
	// On failure the bytes written so far are dropped with the sink; the caller gets an exception
	// and no partial state.
	if (!state->save (pluginPtr, &stream))
		throw HostError ("the plug-in did not save its state");
	return sink.bytes;
}

bool ClapInstance::loadState (const std::vector<uint8_t>& bytes) const
{
	const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
	if (!state)
		throw HostError ("the plug-in has no state extension");
	ByteSource source {bytes};
	const clap_istream_t stream {&source, &ByteSource::read};
	// A refusal is returned, not thrown, so that callers can try bad data; only a missing
	// extension throws.
	return state->load (pluginPtr, &stream);
}

} // namespace Host
} // namespace BrakCompressorProVST
