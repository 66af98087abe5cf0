/*
 * Loads a plug-in, applies the requested settings and times how fast it processes a looping
 * two-channel test signal. Every run sends the signal block by block through the same
 * OfflineProcessor and adds up the CPU time spent inside processBlock. The processor and the read
 * position carry over between runs, so later runs continue from the state the earlier ones left.
 * Bad options or a failed block end the benchmark with HostError.
 */
#include "bench.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;

namespace {

constexpr double kBenchSampleRate = 48000.0;

// One second of busy, loud programme material, repeated: a bass tone, a bright tone and
// noise, peaking near -3 dBFS, so that compression, saturation and the drive stages are
// all working and nothing is skipped as quiet.
std::vector<float> makeSignal (int channel)
{
	const auto frames = static_cast<size_t> (kBenchSampleRate);
	std::vector<float> signal (frames);
	// The seed is fixed per channel, so repeated benchmarks get the same noise while the two
	// channels differ.
	uint32_t seed = 0x9E3779B9u + static_cast<uint32_t> (channel);
	constexpr double kTwoPi = 6.283185307179586;
	for (size_t i = 0; i < frames; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		const double noise = double (seed >> 8) / double (1u << 24) * 2.0 - 1.0;
		const double t = double (i) / kBenchSampleRate;
		// 110 and 1730 whole cycles fit the one-second buffer, so both tones join smoothly when it
		// repeats.
		signal[i] = float (0.45 * std::sin (kTwoPi * 110.0 * t) +
		                   0.2 * std::sin (kTwoPi * 1730.0 * t + channel) + 0.05 * noise);
	}
	return signal;
}

// Counts the calling thread alone: time spent waiting is left out, and so is work done on other
// threads.
double cpuSeconds ()
{
	timespec now {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
	return double (now.tv_sec) + double (now.tv_nsec) * 1e-9;
}

} // namespace

int runBench (const BenchOptions& options)
{
	if (options.blockSize < 1)
		throw HostError ("--block must be at least 1");
	// Written as a negation so that NaN is refused too.
	if (!(options.seconds > 0.0))
		throw HostError ("--seconds must be above 0");
	if (options.runs < 1)
		throw HostError ("--runs must be at least 1");

	const auto module = Module::load (options.bundle);
	PluginInstance plugin (module);
	const std::vector<ParameterAssignment> settings =
	    parseAssignments (plugin.controller (), options.params, options.sets);

	ProcessSettings processSettings;
	processSettings.sampleRate = kBenchSampleRate;
	processSettings.maxBlockSize = options.blockSize;
	processSettings.channels = 2;
	OfflineProcessor runner (plugin, processSettings);
	for (const auto& a : settings)
		runner.addChange ({a.id, a.normalized, 0});

	const std::vector<float> signal[2] = {makeSignal (0), makeSignal (1)};
	const auto period = static_cast<int64> (signal[0].size ());
	const auto total = static_cast<int64> (options.seconds * kBenchSampleRate);

	std::vector<double> factors;
	int64 position = 0;
	for (int run = 0; run < options.runs; ++run)
	{
		double busy = 0.0;
		for (int64 done = 0; done < total;)
		{
			// A block stops at the end of the signal, so the copy never wraps: after 93 blocks of
			// 512 frames (47616), the next holds 384.
			const auto count = static_cast<int32> (std::min<int64> (
			    {int64 (options.blockSize), total - done, period - position}));
			for (int32 c = 0; c < runner.inputChannels (); ++c)
				std::copy_n (signal[std::min (c, 1)].data () + position, count,
				             runner.inputChannel (c));
			const double start = cpuSeconds ();
			if (runner.processBlock (count) != kResultOk)
				throw HostError ("the plug-in failed to process a block");
			busy += cpuSeconds () - start;
			done += count;
			position = (position + count) % period;
		}
		factors.push_back (busy > 0.0 ? options.seconds / busy : INFINITY);
	}
	// Ascending order puts the slowest run first. Five runs take index 2 as the median; four also
	// take index 2, the faster of the middle two.
	std::sort (factors.begin (), factors.end ());
	std::printf ("real-time factor: %.1fx (median of %d runs of %g s of stereo 48 kHz audio, "
	             "blocks of %d; slowest %.1fx, fastest %.1fx)\n",
	             factors[factors.size () / 2], options.runs, options.seconds, options.blockSize,
	             factors.front (), factors.back ());
	return 0;
}

} // namespace Host
} // namespace BrakCompressorProVST
