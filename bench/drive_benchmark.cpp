// Speed of the drive stages, as real-time factors: seconds of stereo 48 kHz audio
// processed per second of CPU time ("x_realtime").
//
//   BM_DriveChain/os:N     the whole chain (compressor with saturation, then overdrive,
//                          distortion and fuzz all at 100 %) on a loud signal, "Oversample"
//                          index N (0 OFF, 1 4X, 2 8X, 3 16X, 4 32X), denormals flushed as
//                          in process()
//   BM_DriveSection/os:N/wide:W  the drive section alone on the same signal, with the
//                          8-lane (AVX) kernels allowed or not; "speedup" is the plain
//                          version below over this one, "max_diff" the largest difference
//                          between their outputs
//   BM_Oversampler/stages:K  one oversampler with the fuzz shaper, both channels, one
//                          sample per call; again the plain version's time over this
//                          one as "speedup"
//
// The plain version is the obvious scalar code: one channel after the other, each branch
// on its own circular history, the C library's tanhf. It is the baseline, and it keeps
// the fast version honest: both must agree to single precision.

#include "dsp/drivesection.h"
#include "dsp/driveshapers.h"
#include "dsp/flushdenormals.h"
#include "dsp/oversampling.h"
#include "dsp/signalchain.h"
#include "support/directdrive.h"

#include "loudsignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace BrakCompressorProVST;

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kSecond = 48000;

// ---------------------------------------------------------------------------------------
// the plain baseline

struct PlainBranch
{
	float coeffs[8] {};
	float history[2][8] {};
	int32_t writePos[2] {};
	int32_t tapCount = 0;

	float process (float x, int32_t c)
	{
		history[c][writePos[c]] = x;
		float y = 0.f;
		for (int32_t i = 0; i < tapCount; ++i)
			y += coeffs[i] * history[c][(writePos[c] - i + tapCount) % tapCount];
		writePos[c] = (writePos[c] + 1) % tapCount;
		return y;
	}
};

struct PlainHalfBand
{
	PlainBranch even, odd;
};

class PlainOversampler
{
public:
	explicit PlainOversampler (int32_t stages) : activeStages (stages)
	{
		float h[HalfBandOversampler::kTapCount];
		HalfBandOversampler::designTaps (h);
		for (PlainHalfBand* f : {&up[0], &up[1], &up[2], &up[3], &up[4], &down[0], &down[1],
		                         &down[2], &down[3], &down[4]})
		{
			f->even.tapCount = 8;
			f->odd.tapCount = 7;
			for (int i = 0; i < 8; ++i)
				f->even.coeffs[i] = h[2 * i];
			for (int i = 0; i < 7; ++i)
				f->odd.coeffs[i] = h[2 * i + 1];
		}
	}

	float process (float x, int32_t c, float drive, float (*shape) (float, float))
	{
		float a[32], b[32];
		a[0] = x;
		int32_t n = 1;
		for (int32_t s = 0; s < activeStages; ++s)
		{
			for (int32_t j = 0; j < n; ++j)
			{
				b[2 * j] = 2.f * up[s].even.process (a[j], c);
				b[2 * j + 1] = 2.f * up[s].odd.process (a[j], c);
			}
			n *= 2;
			std::copy (b, b + n, a);
		}
		for (int32_t j = 0; j < n; ++j)
			a[j] = shape (a[j], drive);
		for (int32_t s = activeStages - 1; s >= 0; --s)
		{
			for (int32_t j = 0; j < n; j += 2)
			{
				const float odd = down[s].odd.process (a[j], c);
				b[j / 2] = odd + down[s].even.process (a[j + 1], c);
			}
			n /= 2;
			std::copy (b, b + n, a);
		}
		return a[0];
	}

private:
	int32_t activeStages;
	PlainHalfBand up[5], down[5];
};

float plainOverdrive (float x, float b)
{
	const float u = x * b;
	const float v = u + 0.18f * u * std::fabs (u);
	return v >= 0.f ? std::tanh (v) : std::tanh (0.6f * v);
}
float plainDistortion (float x, float b)
{
	const float c = std::min (std::max (0.6f * x * b, -1.f), 1.f);
	return 0.75f * std::tanh (3.2f * std::tanh (x * b)) + 0.25f * c;
}
float plainFuzz (float x, float b)
{
	return std::tanh (4.5f * std::tanh (1.8f * x * b + 0.144f)) - 0.5673172f;
}

// The drive section the obvious way (left channel finished before the right) on the plain
// oversamplers and the C library's tangent.
struct PlainStages
{
	explicit PlainStages (int32_t stages)
	    : oversamplers {PlainOversampler (stages), PlainOversampler (stages),
	                    PlainOversampler (stages)}
	{
	}
	float operator() (int stage, float x, int32_t channel, float drive)
	{
		static constexpr float (*shapes[3]) (float, float) = {&plainOverdrive, &plainDistortion,
		                                                       &plainFuzz};
		return oversamplers[stage].process (x, channel, drive, shapes[stage]);
	}
	PlainOversampler oversamplers[3];
};

class PlainDrive : public Reference::DirectDrive<PlainStages>
{
public:
	PlainDrive (const Settings& s, int32_t stages)
	    : Reference::DirectDrive<PlainStages> (PlainStages (stages))
	{
		prepare (s, kSampleRate);
	}
};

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

double cpuSeconds () { return static_cast<double> (std::clock ()) / CLOCKS_PER_SEC; }

// CPU seconds per call of f over the benchmark's own iterations.
template <typename F>
double timeIterations (benchmark::State& state, F&& f)
{
	const double t0 = cpuSeconds ();
	int64_t runs = 0;
	for (auto _ : state)
	{
		f ();
		++runs;
	}
	return (cpuSeconds () - t0) / static_cast<double> (runs);
}

// CPU seconds of one call of f, the best of `runs`.
template <typename F>
double bestOf (int runs, F&& f)
{
	double best = 1e300;
	for (int i = 0; i < runs; ++i)
	{
		const double t0 = cpuSeconds ();
		f ();
		best = std::min (best, cpuSeconds () - t0);
	}
	return best;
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
		auto plain = std::make_unique<PlainDrive> (settings, stages);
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
