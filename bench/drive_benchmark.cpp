// Speed of the drive stages, as real-time factors: seconds of stereo 48 kHz audio
// processed per second of CPU time ("x_realtime").
//
//   BM_DriveChain/os:N     the whole chain (compressor with saturation, then overdrive,
//                          distortion and fuzz all at 100 %) on a loud signal, "Oversample"
//                          index N (0 OFF, 1 4X, 2 8X, 3 16X, 4 32X), denormals flushed as
//                          in process()
//   BM_DriveSection/os:N/wide:W  the drive section alone on the same signal, with the
//                          8-lane (AVX2) kernels allowed or not; "speedup" is the plain
//                          version below over this one, "max_diff" the largest difference
//                          between their outputs
//   BM_Oversampler/stages:K  one oversampler with the fuzz shaper, both channels, one
//                          sample per call; again the plain version's time over this
//                          one as "speedup"
//
// The plain version is the obvious scalar code of plainchain.h: one channel after the
// other, each branch on its own circular history, the C library's tanhf. It is the
// baseline, and it keeps the fast version honest: both must agree to single precision.

#include "dsp/drivesection.h"
#include "dsp/driveshapers.h"
#include "dsp/flushdenormals.h"
#include "dsp/oversampling.h"
#include "dsp/signalchain.h"

#include "cputime.h"
#include "loudsignal.h"
#include "plainchain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Bench;

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kSecond = 48000;

// ---------------------------------------------------------------------------------------
// signal and settings

// The loud material, with the peak the drive section reads for its level weight.
struct Audio
{
	std::vector<float> inL, inR, peak, outL, outR;

	Audio () : inL (kSecond), inR (kSecond), peak (kSecond), outL (kSecond), outR (kSecond)
	{
		Bench::fillLoudTones (inL, inR, kSampleRate);
		for (int32_t i = 0; i < kSecond; ++i)
			peak[i] = std::max (std::fabs (inL[i]), std::fabs (inR[i]));
	}
};

Settings allStagesFull ()
{
	Settings s;
	s.thresholdDb = -30.0;
	s.ratioIndex = 4; // 4:1, about 20 dB of reduction: saturation at full depth
	s.saturationPercent = 50.0;
	s.autoMakeup = true;
	s.overdriveOn = s.distortionOn = s.fuzzOn = true;
	s.overdrivePercent = s.distortionPercent = s.fuzzPercent = 100.0;
	return s;
}

void report (benchmark::State& state)
{
	state.counters["x_realtime"] =
	    benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// ---------------------------------------------------------------------------------------
// benchmarks

void BM_DriveChain (benchmark::State& state)
{
	ScopedFlushDenormals flush;
	const auto index = static_cast<int32_t> (state.range (0));
	Settings settings = allStagesFull ();
	settings.oversampleIndex = index;
	auto chain = std::make_unique<SignalChain> ();
	chain->setSampleRate (kSampleRate);
	chain->updateEnvelopeCoefficients (settings.attRelIndex);
	chain->reset ();
	chain->setOversampleStages (stagesForOversampleIndex (index));
	Audio a;
	auto second = [&] {
		BlockMeters meters;
		for (int32_t start = 0; start < kSecond; start += kBlock)
			chain->process (settings, a.inL.data () + start, a.inR.data () + start,
			                a.outL.data () + start, a.outR.data () + start,
			                std::min (kBlock, kSecond - start), meters);
		benchmark::DoNotOptimize (a.outL.data ());
		benchmark::DoNotOptimize (a.outR.data ());
	};
	second (); // past the attack and the first make-up swing
	for (auto _ : state)
		second ();
	report (state);
}

void BM_DriveSection (benchmark::State& state)
{
	ScopedFlushDenormals flush;
	const auto index = static_cast<int32_t> (state.range (0));
	const int32_t stages = stagesForOversampleIndex (index);
	const Settings settings = allStagesFull ();
	HalfBandOversampler::allowWideVectors (state.range (1) != 0);
	Audio a;

	auto fast = std::make_unique<DriveSection> ();
	fast->setOversampleStages (stages);
	auto fastSecond = [&] {
		std::copy (a.inL.begin (), a.inL.end (), a.outL.begin ());
		std::copy (a.inR.begin (), a.inR.end (), a.outR.begin ());
		for (int32_t start = 0; start < kSecond; start += kBlock)
		{
			fast->prepareBlock (settings, kSampleRate);
			fast->processBlock (a.outL.data () + start, a.outR.data () + start,
			                    a.peak.data () + start, std::min (kBlock, kSecond - start));
		}
		benchmark::DoNotOptimize (a.outL.data ());
		benchmark::DoNotOptimize (a.outR.data ());
	};

	// the baseline, and how far the two outputs lie apart
	std::vector<float> plainL (kSecond), plainR (kSecond);
	auto plainSecond = [&] {
		auto plain = std::make_unique<PlainDrive> (settings, stages, kSampleRate);
		for (int32_t i = 0; i < kSecond; ++i)
		{
			float l = a.inL[i], r = a.inR[i];
			plain->process (l, r, a.peak[i]);
			plainL[i] = l;
			plainR[i] = r;
		}
		benchmark::DoNotOptimize (plainL.data ());
	};
	const double plainSeconds = bestOf (index >= 3 ? 1 : 3, plainSecond);
	fastSecond ();
	double maxDiff = 0.0;
	for (int32_t i = 0; i < kSecond; ++i)
		maxDiff = std::max ({maxDiff, static_cast<double> (std::fabs (plainL[i] - a.outL[i])),
		                     static_cast<double> (std::fabs (plainR[i] - a.outR[i]))});
	fast->reset ();

	const double fastSeconds = timeIterations (state, fastSecond);
	report (state);
	state.counters["plain_x_realtime"] = 1.0 / plainSeconds;
	state.counters["speedup"] = plainSeconds / fastSeconds;
	state.counters["max_diff"] = maxDiff;
	HalfBandOversampler::allowWideVectors (true);
}

void BM_Oversampler (benchmark::State& state)
{
	ScopedFlushDenormals flush;
	const auto stages = static_cast<int32_t> (state.range (0));
	Audio a;
	constexpr float kDrive = 51.f; // the fuzz at full depth
	auto fast = std::make_unique<HalfBandOversampler> ();
	fast->setActiveStages (stages);
	auto fastSecond = [&] {
		for (int32_t i = 0; i < kSecond; ++i)
		{
			float l = a.inL[i], r = a.inR[i];
			fast->processStereo<FuzzShaper> (l, r, kDrive);
			a.outL[i] = l;
			a.outR[i] = r;
		}
		benchmark::DoNotOptimize (a.outL.data ());
	};
	auto plainSecond = [&] {
		auto plain = std::make_unique<PlainOversampler> (stages);
		for (int32_t i = 0; i < kSecond; ++i)
		{
			a.outL[i] = plain->process (a.inL[i], 0, kDrive, &plainFuzz);
			a.outR[i] = plain->process (a.inR[i], 1, kDrive, &plainFuzz);
		}
		benchmark::DoNotOptimize (a.outL.data ());
	};
	const double plainSeconds = bestOf (3, plainSecond);

	const double fastSeconds = timeIterations (state, fastSecond);
	report (state);
	state.counters["speedup"] = plainSeconds / fastSeconds;
}

} // namespace

BENCHMARK (BM_DriveChain)->ArgName ("os")->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DriveSection)
    ->ArgNames ({"os", "wide"})
    ->ArgsProduct ({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Oversampler)->ArgName ("stages")->Arg (2)->Arg (5)->Unit (benchmark::kMillisecond);
