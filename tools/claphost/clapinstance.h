#pragma once

// Our CLAP host's side of one plug-in instance: the host the plug-in talks to (which
// records every call it gets, and from which thread) and the instance created, initialised
// and, on destruction, deactivated and destroyed as a host does.

#include "clapmodule.h"
#include "clapevents.h"

#include <clap/clap.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// The host of one or more instances. The thread that makes it is the main thread; the
// thread that calls ClapInstance::process is taken as the audio thread.
class ClapHostContext
{
public:
	ClapHostContext ();
	ClapHostContext (const ClapHostContext&) = delete;
	ClapHostContext& operator= (const ClapHostContext&) = delete;

	const clap_host_t* host () const { return &api; }

	// What the plug-in asked for.
	std::atomic<int> flushRequests {0};
	std::atomic<int> restartRequests {0};
	std::atomic<int> processRequests {0};
	std::atomic<int> callbackRequests {0};
	std::atomic<int> rescans {0};
	std::atomic<int> dirtyMarks {0};
	// Calls to a host function that CLAP allows on the main thread only, made from
	// another thread.
	std::atomic<int> mainThreadViolations {0};

	std::thread::id mainThread;
	std::atomic<std::thread::id> audioThread {};

	// The editor's needs: timer-support and posix-fd-support, offered only when asked for
	// (before the plug-in is created), as hosts without them exist; posix-fd-support alone
	// (`withTimers` false) stands for a Windows host without timer-support.
	void offerGuiSupport (bool withTimers = true)
	{
		guiSupport = true;
		guiTimers = withTimers;
	}
	struct Timer
	{
		clap_id id;
		uint32_t periodMs;
	};
	std::vector<Timer> timers;
	std::vector<int> fds;
	clap_id nextTimerId = 1;
	bool guiSupport = false;
	bool guiTimers = false;

private:
	static const void* extension (const clap_host_t* host, const char* id);
	static void requestRestart (const clap_host_t* host);
	static void requestProcess (const clap_host_t* host);
	static void requestCallback (const clap_host_t* host);
	void onMainThreadOnlyCall ();

	clap_host_t api {};
};

// A setting as a parameter id and the plain value the plug-in reads from the text.
struct ParameterValue
{
	clap_id id = 0;
	double value = 0.0;
};

class ClapInstance
{
public:
	// Creates and initialises the plug-in (the module's first, or the one of `id`).
	// Throws HostError.
	ClapInstance (const ClapModule& module, ClapHostContext& context, const std::string& id = {});
	~ClapInstance ();
	ClapInstance (const ClapInstance&) = delete;
	ClapInstance& operator= (const ClapInstance&) = delete;

	const clap_plugin_t& plugin () const { return *pluginPtr; }
	template <typename T>
	const T* extension (const char* id) const
	{
		return static_cast<const T*> (pluginPtr->get_extension (pluginPtr, id));
	}
	const clap_plugin_params_t* params () const { return paramsPtr; }

	bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
	void deactivate ();
	bool isActive () const { return active; }

	// One block of `frames` samples: `channels` buffers each way (in may equal out), the
	// events in, the plug-in's events out; with `sideChain`, a second input port of
	// `sideChannels` buffers (another vendor's side-chain input). Starts processing on the
	// first call.
	clap_process_status process (const float* const* in, float* const* out, uint32_t channels,
	                             uint32_t frames, const InputEvents& events, OutputEvents& outEvents,
	                             const float* const* sideChain = nullptr, uint32_t sideChannels = 0);

	// Parameters as the plug-in describes them.
	std::vector<clap_param_info_t> parameterInfos () const;
	// The id of the parameter of that name; throws HostError.
	clap_id parameterNamed (const std::string& name) const;
	// "Title=value": the value read through the plug-in's text_to_value; throws HostError.
	ParameterValue parseSetting (const std::string& setting) const;
	double value (clap_id id) const;
	std::string text (clap_id id, double value) const;

	// The state as bytes, and a load of bytes (false when refused).
	std::vector<uint8_t> saveState () const;
	bool loadState (const std::vector<uint8_t>& bytes) const;

private:
	ClapHostContext& context;
	const clap_plugin_t* pluginPtr = nullptr;
	const clap_plugin_params_t* paramsPtr = nullptr;
	bool active = false;
	bool processing = false;
};

} // namespace Host
} // namespace BrakCompressorProVST
