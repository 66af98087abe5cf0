// The signal chain against the plain baseline (plainchain.h: one sample at a time, the C
// library's log10f, powf and tanhf, no vectors), both on the same 48 kHz stereo noise
// with peaks at -6 dBFS in blocks of 512, denormals flushed as in process():
//
//   BM_VersusPlain/compressor   4:1 at -30 dB, "1176" (fast), saturation 50 %, automatic
//                               make-up on; drive stages off
//   BM_VersusPlain/drive_OFF    the same with overdrive, distortion and fuzz all on at
//   BM_VersusPlain/drive_4X     50 %, "Oversample" OFF, 4X and 32X
//   BM_VersusPlain/drive_32X
//
// Counters: "x_plain", the plain chain's CPU time over the fast chain's for the same
// audio (the figure the speed goals are set in; it carries over from machine to machine
// far better than real-time factors do); "x_realtime" and "plain_x_realtime", seconds of
// audio per second of CPU time; "max_diff", the largest difference between the two
// outputs over the first second. Each iteration runs the same eighth of a second through
// the plain chain and then the fast one; the figures are medians over the iterations, so
// that a machine whose load changes while the benchmark runs costs both chains alike.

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
constexpr float kNoisePeak = 0.50118723f; // -6 dBFS
constexpr int32_t kNoDrive = -1;
constexpr int32_t kPiece = kSecond / 8; // what one iteration runs through each chain
constexpr double kPieceSeconds = kPiece / kSampleRate;

double median (std::vector<double> v)
{
	std::sort (v.begin (), v.end ());
	const size_t n = v.size ();
	return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The compressor setting of every case; oversampleIndex kNoDrive leaves the drive off.
Settings versusPlainSettings (int32_t oversampleIndex)
{
	Settings s;
	s.thresholdDb = -30.0;
	s.ratioIndex = 4; // 4:1
	s.attRelIndex = 1; // "1176"
	s.saturationPercent = 50.0;
	s.autoMakeup = true;
	if (oversampleIndex != kNoDrive)
	{
		s.overdriveOn = s.distortionOn = s.fuzzOn = true;
		s.overdrivePercent = s.distortionPercent = s.fuzzPercent = 50.0;
		s.oversampleIndex = oversampleIndex;
	}
	return s;
}

struct Audio
{
	std::vector<float> inL, inR, outL, outR, plainL, plainR;

	Audio ()
	    : inL (kSecond), inR (kSecond), outL (kSecond), outR (kSecond), plainL (kSecond),
	      plainR (kSecond)
	{
		fillNoise (inL, inR, kNoisePeak);
	}
};

void BM_VersusPlain (benchmark::State& state, int32_t oversampleIndex)
{
	ScopedFlushDenormals flush;
	const Settings s = versusPlainSettings (oversampleIndex);
	Audio a;

	auto fast = std::make_unique<SignalChain> ();
	fast->setSampleRate (kSampleRate);
	fast->updateEnvelopeCoefficients (s.attRelIndex);
	fast->reset ();
	fast->setOversampleStages (stagesForOversampleIndex (s.oversampleIndex));
	// kPiece samples from `first` on, in blocks of kBlock
	auto fastPiece = [&] (int32_t first) {
		BlockMeters meters;
		for (int32_t start = first; start < first + kPiece; start += kBlock)
			fast->process (s, a.inL.data () + start, a.inR.data () + start,
			               a.outL.data () + start, a.outR.data () + start,
			               std::min (kBlock, first + kPiece - start), meters);
		benchmark::DoNotOptimize (a.outL.data ());
		benchmark::DoNotOptimize (a.outR.data ());
	};

	auto plain = std::make_unique<PlainChain> (s, kSampleRate);
	auto plainPiece = [&] (int32_t first) {
		for (int32_t start = first; start < first + kPiece; start += kBlock)
			plain->process (a.inL.data () + start, a.inR.data () + start,
			                a.plainL.data () + start, a.plainR.data () + start,
			                std::min (kBlock, first + kPiece - start));
		benchmark::DoNotOptimize (a.plainL.data ());
		benchmark::DoNotOptimize (a.plainR.data ());
	};

	// the first second from the same start: how far the two lie apart
	for (int32_t start = 0; start < kSecond; start += kPiece)
	{
		fastPiece (start);
		plainPiece (start);
	}
	double maxDiff = 0.0;
	for (int32_t i = 0; i < kSecond; ++i)
		maxDiff = std::max ({maxDiff, static_cast<double> (std::fabs (a.plainL[i] - a.outL[i])),
		                     static_cast<double> (std::fabs (a.plainR[i] - a.outR[i]))});

	std::vector<double> ratios, fastRates, plainRates;
	int32_t piece = 0;
	for (auto _ : state)
	{
		const int32_t start = piece * kPiece;
		piece = (piece + 1) % (kSecond / kPiece);
		const double plainSeconds = timeOnce ([&] { plainPiece (start); });
		const double fastSeconds = timeOnce ([&] { fastPiece (start); });
		state.SetIterationTime (fastSeconds);
		ratios.push_back (plainSeconds / fastSeconds);
		fastRates.push_back (kPieceSeconds / fastSeconds);
		plainRates.push_back (kPieceSeconds / plainSeconds);
	}
	state.counters["x_plain"] = median (ratios);
	state.counters["x_realtime"] = median (fastRates);
	state.counters["plain_x_realtime"] = median (plainRates);
	state.counters["max_diff"] = maxDiff;
}

} // namespace

// Iterations fixed so that the slow plain chain keeps each case to a few seconds.
BENCHMARK_CAPTURE (BM_VersusPlain, compressor, kNoDrive)
    ->UseManualTime ()->Iterations (400)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VersusPlain, drive_OFF, 0)
    ->UseManualTime ()->Iterations (160)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VersusPlain, drive_4X, 1)
    ->UseManualTime ()->Iterations (64)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_VersusPlain, drive_32X, 4)
    ->UseManualTime ()->Iterations (24)->Unit (benchmark::kMillisecond);
