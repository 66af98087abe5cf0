#include "jackclient.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Standalone {

namespace {

constexpr const char* kInputNames[2] = {"in_1", "in_2"};
constexpr const char* kOutputNames[2] = {"out_1", "out_2"};
// How long the main thread waits for a period to confirm that the core is held. A server
// that runs no period in that time runs none of ours either.
constexpr auto kHoldWait = std::chrono::seconds (2);
constexpr auto kHoldPoll = std::chrono::milliseconds (1);

void quiet (const char*) {}
void toStderr (const char* message) { std::fprintf (stderr, "JACK: %s\n", message); }

} // namespace

JackClient::JackClient (ProcessorCore& core, int wakeFd) : core (core), wakeFd (wakeFd) {}

JackClient::~JackClient () { close (); }

JackClient::OpenResult JackClient::open (std::string& error)
{
	jack_status_t status {};
	// libjack reports a missing server in several lines of its own; the application says
	// it in one. Once connected, the library's messages are worth showing.
	jack_set_error_function (quiet);
	jack_set_info_function (quiet);
	// No server is started on our behalf: a user without one gets told how to start one
	// rather than a server with a guessed device.
	client = jack_client_open (kClientName, JackNoStartServer, &status);
	jack_set_error_function (toStderr);
	if (!client)
	{
		if (status & JackServerFailed)
			return OpenResult::noServer;
		error = "the JACK server refused the client (status 0x" +
		        [&] {
			        char hex[16];
			        std::snprintf (hex, sizeof hex, "%x", static_cast<unsigned> (status));
			        return std::string (hex);
		        }() +
		        ")";
		return OpenResult::failed;
	}
	for (size_t c = 0; c < 2; ++c)
	{
		inputs[c] = jack_port_register (client, kInputNames[c], JACK_DEFAULT_AUDIO_TYPE,
		                                JackPortIsInput, 0);
		outputs[c] = jack_port_register (client, kOutputNames[c], JACK_DEFAULT_AUDIO_TYPE,
		                                 JackPortIsOutput, 0);
		if (!inputs[c] || !outputs[c])
		{
			error = "the JACK server refused the client's ports";
			close ();
			return OpenResult::failed;
		}
	}
	coreRate = jack_get_sample_rate (client);
	serverRate.store (coreRate, std::memory_order_release);
	core.setSampleRate (coreRate);
	core.activate ();
	jack_set_process_callback (client, &JackClient::processCallback, this);
	jack_set_sample_rate_callback (client, &JackClient::sampleRateCallback, this);
	jack_on_info_shutdown (client, &JackClient::shutdownCallback, this);
	return OpenResult::opened;
}

bool JackClient::activate (std::string& error)
{
	if (jack_activate (client) != 0)
	{
		error = "the JACK server did not start the client";
		return false;
	}
	active = true;
	return true;
}

void JackClient::connectSystemPorts (std::string& report)
{
	const auto connectAll = [&] (unsigned long flags, bool toOurInputs) {
		const char** ports =
		    jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
		for (size_t c = 0; c < 2; ++c)
		{
			const char* system = ports ? ports[c] : nullptr;
			// jack_get_ports ends the list with a null pointer: the second port only if the
			// first exists.
			if (ports && c == 1 && !ports[0])
				system = nullptr;
			const char* ours = jack_port_name (toOurInputs ? inputs[c] : outputs[c]);
			if (!system)
			{
				report += std::string (report.empty () ? "" : "; ") + "no system " +
				          (toOurInputs ? "capture" : "playback") + " port for " + ours;
				continue;
			}
			const int result = toOurInputs ? jack_connect (client, system, ours)
			                               : jack_connect (client, ours, system);
			if (result != 0 && result != EEXIST)
				report += std::string (report.empty () ? "" : "; ") + "cannot connect " +
				          (toOurInputs ? std::string (system) + " to " + ours
				                       : std::string (ours) + " to " + system);
		}
		if (ports)
			jack_free (ports);
	};
	connectAll (JackPortIsOutput, true);
	connectAll (JackPortIsInput, false);
}

void JackClient::close ()
{
	if (!client)
		return;
	if (!serverGone ())
	{
		if (active)
			jack_deactivate (client);
		jack_client_close (client);
	}
	// A server that went away leaves a client that only needs its memory back; closing it
	// talks to nobody and returns.
	else
		jack_client_close (client);
	client = nullptr;
	active = false;
}

void JackClient::followSampleRate ()
{
	const uint32_t rate = serverRate.load (std::memory_order_acquire);
	if (rate == coreRate || rate == 0)
		return;
	const uint64_t before = heldPeriods.load (std::memory_order_acquire);
	holdCore.store (true, std::memory_order_release);
	const auto deadline = std::chrono::steady_clock::now () + kHoldWait;
	while (active && heldPeriods.load (std::memory_order_acquire) == before &&
	       std::chrono::steady_clock::now () < deadline)
		std::this_thread::sleep_for (kHoldPoll);
	core.setSampleRate (rate);
	core.activate ();
	coreRate = rate;
	holdCore.store (false, std::memory_order_release);
}

void JackClient::takeRemainingEdits ()
{
	edits.drain ([this] (const Edit& e) { core.setPlainValue (e.id, e.plain); });
}

const char* JackClient::actualName () const
{
	return client ? jack_get_client_name (client) : kClientName;
}

MeterValues JackClient::latestMeters () const
{
	MeterValues values;
	for (size_t i = 0; i < kMeterOutputs.size (); ++i)
		values.*(kMeterOutputs[i].value) = meters[i].load (std::memory_order_relaxed);
	return values;
}

int JackClient::processCallback (jack_nframes_t frames, void* self) noexcept
{
	return static_cast<JackClient*> (self)->process (frames);
}

int JackClient::sampleRateCallback (jack_nframes_t rate, void* self) noexcept
{
	auto* client = static_cast<JackClient*> (self);
	client->serverRate.store (rate, std::memory_order_release);
	client->wake ();
	return 0;
}

void JackClient::shutdownCallback (jack_status_t, const char*, void* self) noexcept
{
	auto* client = static_cast<JackClient*> (self);
	client->gone.store (true, std::memory_order_release);
	client->wake ();
}

void JackClient::wake () const noexcept
{
	const char byte = 1;
	// A full pipe already holds a wake-up; nothing is lost.
	[[maybe_unused]] const ssize_t written = ::write (wakeFd, &byte, 1);
}

// The real-time path: port buffers, one block through the core, the meters published.
// Nothing here allocates, locks or waits.
int JackClient::process (jack_nframes_t frames) noexcept
{
	// 1. the period's buffers
	const float* in[2];
	float* out[2];
	for (size_t c = 0; c < 2; ++c)
	{
		in[c] = static_cast<const float*> (jack_port_get_buffer (inputs[c], frames));
		out[c] = static_cast<float*> (jack_port_get_buffer (outputs[c], frames));
	}
	periodCount.fetch_add (1, std::memory_order_relaxed);

	// 2. while the main thread sets the core up for a new rate: silence
	if (holdCore.load (std::memory_order_acquire))
	{
		for (size_t c = 0; c < 2; ++c)
			std::memset (out[c], 0, sizeof (float) * frames);
		heldPeriods.fetch_add (1, std::memory_order_release);
		return 0;
	}

	// 3. the window's edits, then the block
	edits.drain ([this] (const Edit& e) { core.setPlainValue (e.id, e.plain); });
	const AudioBlock block {in, out, 2, static_cast<int32_t> (frames)};
	MeterValues values;
	if (core.process (block, values) == BlockOutcome::skipped)
	{
		for (size_t c = 0; c < 2; ++c)
			std::memset (out[c], 0, sizeof (float) * frames);
		return 0;
	}

	// 4. the meters for the window
	for (size_t i = 0; i < kMeterOutputs.size (); ++i)
		meters[i].store (values.*(kMeterOutputs[i].value), std::memory_order_relaxed);
	return 0;
}

} // namespace Standalone
} // namespace BrakCompressorProVST
