// Speed of the signal chain, as real-time factors: seconds of stereo 48 kHz audio
// processed per second of CPU time ("x_realtime"; 700 means 700 times real time).
//
//   BM_CompressorPath/ftz:F   loud tones through the compressor with saturation active,
//                             drive stages off
//   BM_SilentTail/ftz:F       digital silence after a loud passage, the envelope decayed
//                             as far as single precision takes it
//   BM_Silence                digital silence into a chain that never saw a signal
//
// ftz:1 runs with flush-to-zero / denormals-are-zero, as the processor does.

#include "dsp/flushdenormals.h"
#include "dsp/signalchain.h"

#include "loudsignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace BrakCompressorProVST;

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kSecond = 48000;
constexpr double kBlocksPerSecond = kSecond / static_cast<double> (kBlock);

// One second of stereo audio and room for the output.
struct Audio
{
	std::vector<float> inL, inR, outL, outR;

	explicit Audio (bool loud) : inL (kSecond), inR (kSecond), outL (kSecond), outR (kSecond)
	{
		if (!loud)
			return;
		Bench::fillLoudTones (inL, inR, kSampleRate);
	}
};

struct Rig
{
	SignalChain chain;
	Settings settings;

	Rig ()
	{
		settings.thresholdDb = -30.0;
		settings.ratioIndex = 4; // 4:1
		settings.saturationPercent = 50.0;
		settings.autoMakeup = true;
		chain.setSampleRate (kSampleRate);
		chain.updateEnvelopeCoefficients (settings.attRelIndex);
		chain.reset ();
	}

	void second (Audio& a)
	{
		BlockMeters meters;
		for (int32_t start = 0; start < kSecond; start += kBlock)
		{
			const int32_t n = std::min (kBlock, kSecond - start);
			chain.process (settings, a.inL.data () + start, a.inR.data () + start,
			               a.outL.data () + start, a.outR.data () + start, n, meters);
		}
		benchmark::DoNotOptimize (a.outL.data ());
		benchmark::DoNotOptimize (a.outR.data ());
	}
};

void report (benchmark::State& state)
{
	state.counters["x_realtime"] =
	    benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
	state.counters["s_per_block"] = benchmark::Counter (
	    kBlocksPerSecond,
	    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CompressorPath (benchmark::State& state)
{
	std::optional<ScopedFlushDenormals> flush;
	if (state.range (0) != 0)
		flush.emplace ();
	Rig rig;
	Audio loud (true);
	rig.second (loud); // past the attack and the first make-up swing
	for (auto _ : state)
		rig.second (loud);
	report (state);
}

void BM_SilentTail (benchmark::State& state)
{
	std::optional<ScopedFlushDenormals> flush;
	if (state.range (0) != 0)
		flush.emplace ();
	Rig rig;
	Audio loud (true);
	Audio silence (false);
	rig.second (loud);
	// a minute of silence: the 500 ms release takes the envelope from about 20 dB to
	// 1e-38 in about 45 s; rounding then holds it at a denormal
	for (int i = 0; i < 60; ++i)
		rig.second (silence);
	state.counters["envelope_dB"] = rig.chain.getCompressor ().getGainReductionDb ();
	for (auto _ : state)
		rig.second (silence);
	report (state);
}

void BM_Silence (benchmark::State& state)
{
	Rig rig;
	Audio silence (false);
	for (auto _ : state)
		rig.second (silence);
	report (state);
}

BENCHMARK (BM_CompressorPath)->ArgName ("ftz")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SilentTail)->ArgName ("ftz")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Silence)->Unit (benchmark::kMillisecond);

} // namespace
