#pragma once

// The JACK client "Brakmoor 2.3": two audio inputs and two outputs, each period run through
// the core as one block. JACK owns the real-time thread; everything else (opening,
// connecting, following a new sample rate, closing) happens on the main thread, which the
// client wakes through a file descriptor when the server changes something or goes away.

#include "editqueue.h"

#include "../core/metervalues.h"
#include "../core/processorcore.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace BrakCompressorProVST {
namespace Standalone {

// The name the client asks for; the server may append a number when it is taken.
constexpr const char* kClientName = "Brakmoor 2.3";

class JackClient
{
public:
	enum class OpenResult
	{
		opened,
		noServer, // no server runs (none is started for us)
		failed,   // a server runs but refused the client or its ports
	};

	// `wakeFd` is written one byte when the main thread has something to do.
	JackClient (ProcessorCore& core, int wakeFd);
	~JackClient ();
	JackClient (const JackClient&) = delete;
	JackClient& operator= (const JackClient&) = delete;

	// Opens the client and registers its ports; the core is set to the server's rate.
	OpenResult open (std::string& error);
	// Starts processing. False with `error` when the server refuses.
	bool activate (std::string& error);
	// Connects the system's first two capture ports to the inputs and the outputs to its
	// first two playback ports; a missing port is named in `report` and skipped.
	void connectSystemPorts (std::string& report);
	// Stops processing and leaves the server (nothing when it has gone already).
	void close ();

	// Main thread, after a wake-up: whether the server went away, and a new sample rate
	// followed (the core is quiet for the periods that takes).
	bool serverGone () const { return gone.load (std::memory_order_acquire); }
	void followSampleRate ();

	const char* actualName () const;
	// The meters of the last processed period, for the window (any thread).
	MeterValues latestMeters () const;

	// A setting from the window, taken in by the core at the next period (main thread).
	void edit (uint32_t id, double plain) noexcept { edits.push ({id, plain}); }
	// After close(): the edits no period took, given to the core on this thread.
	void takeRemainingEdits ();

	// Periods run, and the client, for the tests' real-time counters.
	uint64_t periods () const { return periodCount.load (std::memory_order_relaxed); }
	jack_client_t* handle () const { return client; }

private:
	static int processCallback (jack_nframes_t frames, void* self) noexcept;
	static int sampleRateCallback (jack_nframes_t rate, void* self) noexcept;
	static void shutdownCallback (jack_status_t code, const char* reason, void* self) noexcept;
	int process (jack_nframes_t frames) noexcept;
	void wake () const noexcept;

	ProcessorCore& core;
	int wakeFd;
	jack_client_t* client = nullptr;
	std::array<jack_port_t*, 2> inputs {};
	std::array<jack_port_t*, 2> outputs {};
	bool active = false;

	std::atomic<bool> gone {false};
	std::atomic<uint32_t> serverRate {0};
	uint32_t coreRate = 0; // main thread
	// While set, the process callback writes silence and leaves the core alone; it counts
	// the periods it held, so that the main thread knows no block is in flight.
	std::atomic<bool> holdCore {false};
	std::atomic<uint64_t> heldPeriods {0};
	std::atomic<uint64_t> periodCount {0};
	EditQueue edits;

	// The meters, one atomic per value: the window reads them while periods run.
	std::array<std::atomic<float>, kMeterOutputs.size ()> meters {};
};

} // namespace Standalone
} // namespace BrakCompressorProVST
