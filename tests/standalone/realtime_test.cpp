// The JACK process callback allocates nothing: the client on a private dummy server with
// periods of 64 (live use), the window's edits arriving every period (every setting, the
// switches flipping, Oversample stepping through its choices so that the oversamplers
// restart, and NaN, infinite and out-of-range values), for a minute of periods; every
// allocation on JACK's process thread is counted. In the sanitizer builds, whose allocator
// is not replaced, nothing is counted, but the same minute runs: there it is the race
// check of the edits' path from the window's thread to JACK's.
#include "jackclient.h"

#include "bundle/allocationcounter.h"
#include "../parameters/parametertable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Standalone {
namespace {

using BundleTesting::AllocationCounter::available;
using BundleTesting::AllocationCounter::startOnThread;
using BundleTesting::AllocationCounter::stop;

constexpr int kPeriod = 64;
// A minute at 48 kHz.
constexpr uint64_t kPeriodsToCount = 48000 * 60 / kPeriod;

// jackd with the dummy driver under a name of its own, stopped at the end.
class PrivateJackServer
{
public:
	PrivateJackServer ()
	{
		name = "brak-realtime-" + std::to_string (::getpid ());
		::setenv ("JACK_DEFAULT_SERVER", name.c_str (), 1);
		::setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
		pid = ::fork ();
		if (pid == 0)
		{
			const std::string period = std::to_string (kPeriod);
			::execlp ("jackd", "jackd", "--no-realtime", "-n", name.c_str (), "-d", "dummy",
			          "-r", "48000", "-p", period.c_str (), static_cast<char*> (nullptr));
			::_exit (127);
		}
	}
	~PrivateJackServer ()
	{
		if (pid > 0)
		{
			::kill (pid, SIGTERM);
			::waitpid (pid, nullptr, 0);
		}
	}
	bool started () const { return pid > 0; }

private:
	std::string name;
	pid_t pid = -1;
};

// The edits of one period: a different setting each time, with values inside, at and
// beyond its range, and values that are no number.
double editValue (const ParameterSpec& spec, uint64_t period)
{
	switch (period % 6)
	{
		case 0: return spec.minPlain;
		case 1: return spec.maxPlain;
		case 2: return 0.5 * (spec.minPlain + spec.maxPlain);
		case 3: return std::numeric_limits<double>::quiet_NaN ();
		case 4: return std::numeric_limits<double>::infinity ();
		default: return spec.maxPlain + 1000.0;
	}
}

TEST (RealTime, ProcessCallbackAllocatesNothingUnderAnEditEveryPeriod)
{
	const bool counting = available ();
#ifdef BRAK_NO_JACK_SERVER
	GTEST_SKIP () << "no JACK server of this machine's build to run against";
#endif
	if (::system ("command -v jackd >/dev/null 2>&1") != 0)
		GTEST_SKIP () << "jackd is not installed (package jackd2)";
	PrivateJackServer server;
	ASSERT_TRUE (server.started ());

	int wake[2];
	ASSERT_EQ (::pipe (wake), 0);
	ProcessorCore core;
	JackClient client (core, wake[1]);
	std::string error;
	JackClient::OpenResult opened = JackClient::OpenResult::noServer;
	for (int tries = 0; tries < 100 && opened == JackClient::OpenResult::noServer; ++tries)
	{
		std::this_thread::sleep_for (std::chrono::milliseconds (100));
		opened = client.open (error);
	}
	ASSERT_EQ (opened, JackClient::OpenResult::opened) << error;
	ASSERT_TRUE (client.activate (error)) << error;
	// The first periods set the thread up (JACK's and the C library's first touches).
	while (client.periods () < 100)
		std::this_thread::sleep_for (std::chrono::milliseconds (5));

	if (counting)
		startOnThread (jack_client_thread_id (client.handle ()));
	const uint64_t first = client.periods ();
	uint64_t edited = first;
	while (client.periods () < first + kPeriodsToCount)
	{
		const uint64_t now = client.periods ();
		if (now != edited)
		{
			const ParameterSpec& spec = kParameterTable[size_t (now % kSettingCount)];
			client.edit (spec.id, editValue (spec, now / kSettingCount));
			client.edit (kParamOversample, double ((now / 7) % kOversampleChoices));
			edited = now;
		}
		std::this_thread::sleep_for (std::chrono::microseconds (300));
	}
	const size_t allocations = counting ? stop () : 0;
	client.close ();
	::close (wake[0]);
	::close (wake[1]);
	if (!counting)
		return; // the periods ran with no report from the sanitizer
	EXPECT_EQ (allocations, 0u) << "allocations on JACK's process thread in "
	                            << kPeriodsToCount << " periods";
}

} // namespace
} // namespace Standalone
} // namespace BrakCompressorProVST
