#include "compressorcore.h"

#include "compressorlanes.h"
#include "widekernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace BrakCompressorProVST {

namespace {

using namespace compressorlanes;

// Shortest time constant the envelope accepts; neither character comes near it.
constexpr double kMinTimeSeconds = 0.00001;
// -2π × 2500 Hz: the saturation stage splits its bands at 2500 Hz.
constexpr float kSplitRadiansPerSecond = -15707.964f;

float onePoleCoeff (double timeSeconds, double sampleRate)
{
	return static_cast<float> (std::exp (-1.0 / (std::max (timeSeconds, kMinTimeSeconds) *
	                                             sampleRate)));
}

// How the envelope picks attack or release (see runRecursions).
constexpr int kChosenEnvelope = 1;
constexpr int kOrderedEnvelope = 2;

// One-pole smoothing toward a target: c = 0 jumps, c near 1 moves slowly.
inline float follow (float state, float target, float c) noexcept
{
	return (state - target) * c + target;
}

// The vector passes: eight lanes where wideKernelsUsable(), else four; both give the same
// results. Read once per run: a relaxed load of the switch.
const Passes kNarrowPasses = passesOf<simd::f4> ();
inline const Passes& passes () noexcept
{
#if BRAK_WIDE_KERNELS
	if (wideKernelsUsable ())
		return *widePasses ();
#endif
	return kNarrowPasses;
}

// Zeroes from n up to the padded length, so that the passes' last group sees no garbage.
inline int32_t padRun (float* a, float* b, int32_t n) noexcept
{
	const int32_t padded = (n + kLaneGroup - 1) & ~(kLaneGroup - 1);
	for (int32_t k = n; k < padded; ++k)
		a[k] = b[k] = 0.f;
	return padded;
}

} // namespace

void CompressorCore::updateEnvelopeCoefficients (int32_t attRelIndex, double sampleRate)
{
	const int32_t character = std::clamp (attRelIndex, 0, kAttRelCount - 1);
	const double attackSeconds = attackReleaseTable[character] * 0.001;
	const double releaseSeconds = attackReleaseTable[character + kAttRelCount] * 0.001;
	attackCoeff.store (onePoleCoeff (attackSeconds, sampleRate), std::memory_order_relaxed);
	releaseCoeff.store (onePoleCoeff (releaseSeconds, sampleRate), std::memory_order_relaxed);
	// 0.4 s whatever the character
	levelCoeff.store (static_cast<float> (std::exp (-2.5 / sampleRate)),
	                  std::memory_order_relaxed);
}

void CompressorCore::reset ()
{
	gainReductionDb = 0.f;
	satLowL = 0.f;
	satLowR = 0.f;
	inputLevelDb = kTrackerRestDb;
	outputLevelDb = kTrackerRestDb;
}

void CompressorCore::prepareBlock (const Settings& s, double sampleRate)
{
	block.inputGain = inputGainOf.get (
	    [] (double db) { return static_cast<float> (std::pow (10.0, db * 0.05)); }, s.inputGainDb);
	block.thresholdDb = static_cast<float> (s.thresholdDb);
	const auto ratio =
	    static_cast<float> (ratioTable[std::clamp (s.ratioIndex, 0, kRatioCount - 1)]);
	block.ratioSlope = 1.f - 1.f / ratio;
	block.outputGainDb = static_cast<float> (s.outputGainDb);
	// the whole output gain while make-up is off: once per block, so the library's power
	block.outputGain =
	    outputGainOf.get ([] (float db) { return std::pow (10.f, db * 0.05f); }, block.outputGainDb);
	block.autoMakeup = s.autoMakeup;
	block.saturationDepth = static_cast<float> (s.saturationPercent * 0.01);
	block.splitCoeff = splitCoeffOf.get (
	    [] (double rate) {
		    const float samplePeriod = 1.f / static_cast<float> (rate);
		    return std::exp (samplePeriod * kSplitRadiansPerSecond);
	    },
	    sampleRate);
	block.attackCoeff = attackCoeff.load (std::memory_order_relaxed);
	block.releaseCoeff = releaseCoeff.load (std::memory_order_relaxed);
	block.levelCoeff = levelCoeff.load (std::memory_order_relaxed);
}

bool CompressorCore::saturationRuns () const noexcept
{
	return block.saturationDepth > kMinSaturationDepth;
}

void CompressorCore::beginRun (Run& run, float& inputPeakL, float& inputPeakR) noexcept
{
	beginRun (run, run.left, run.right, inputPeakL, inputPeakR);
}

void CompressorCore::beginRun (Run& run, const float* sourceL, const float* sourceR,
                               float& inputPeakL, float& inputPeakR) noexcept
{
	// the pass reads whole groups of lanes: a run that ends inside one is copied first,
	// so that nothing past the caller's samples is read
	if (run.count % kLaneGroup != 0 && sourceL != run.left)
	{
		std::copy (sourceL, sourceL + run.count, run.left);
		std::copy (sourceR, sourceR + run.count, run.right);
		sourceL = run.left;
		sourceR = run.right;
	}
	const int32_t padded = padRun (run.left, run.right, run.count);
	Buffers b {sourceL,        sourceR,   run.left,    run.right, run.peak,
	           run.inputLevelDb, run.level, inputPeakL, inputPeakR};
	passes ().input (b, padded, block.inputGain, block.thresholdDb, block.ratioSlope);
	inputPeakL = b.inputPeakL;
	inputPeakR = b.inputPeakR;
}

// The three recursions of three different runs side by side: each carries only its own
// state from sample to sample, so the processor works on all three chains at once instead
// of waiting on one. Each chain still sees its samples in order, so this changes nothing
// in the results.
void CompressorCore::runRecursions (Run* detected, Run* gained, Run* measured) noexcept
{
	const int32_t nA = detected != nullptr ? detected->count : 0;
	const int32_t nB = gained != nullptr && saturationRuns () ? gained->count : 0;
	const int32_t nC = measured != nullptr ? measured->count : 0;
	const int32_t n = std::max (nA, std::max (nB, nC));

	const float lc = block.levelCoeff;
	const float attack = block.attackCoeff;
	const float release = block.releaseCoeff;
	const float a = block.splitCoeff;
	float inputDb = inputLevelDb;
	float reduction = gainReductionDb;
	float sL = satLowL;
	float sR = satLowR;
	float outputDb = outputLevelDb;
	// The envelope's coefficient depends on the envelope itself, so choosing it lies on
	// the recursion's chain. Where attack <= release (every character, at every rate; a
	// restore racing a rate change could pair other values for a block) the same result
	// comes without the choice: with d = envelope - target, an attack (d < 0) makes
	// d x attack the larger product and a release (d >= 0) d x release, so the step is
	// max(d x attack, d x release) + target, the same products and sum as follow().
	auto detect = [&] (auto rule, int32_t k) {
		// input tracker (it watches the signal before the input gain)
		inputDb = follow (inputDb, detected->inputLevelDb[k], lc);
		detected->inputLevelDb[k] = inputDb;
		// envelope in dB toward the target, where a target equal to the envelope releases
		const float e = detected->level[k];
		if constexpr (decltype (rule)::value == kOrderedEnvelope)
		{
			const float d = reduction - e;
			reduction = std::max (d * attack, d * release) + e;
		}
		else
			reduction = follow (reduction, e, e > reduction ? attack : release);
		detected->depth[k] = reduction;
	};
	auto split = [&] (int32_t k) {
		// saturation band split, where the stage runs (its states stand still elsewhere):
		// one-pole low-pass at 2500 Hz for the low band
		if (gained->depth[k] > kMinSaturationDepth)
		{
			sL = (1.f - a) * gained->left[k] + a * sL;
			sR = (1.f - a) * gained->right[k] + a * sR;
		}
		gained->lowL[k] = sL;
		gained->lowR[k] = sR;
	};
	auto track = [&] (int32_t k) {
		// output tracker (both trackers run whether make-up is on or not)
		outputDb = follow (outputDb, measured->level[k], lc);
		measured->level[k] = outputDb;
	};
	// Where the runs present are equally long (all but the block's last), the loop takes
	// them without a check per sample.
	auto steps = [&] (auto withDetect, auto withSplit, auto withTrack, int32_t count) {
		for (int32_t k = 0; k < count; ++k)
		{
			if constexpr (decltype (withDetect)::value != 0)
				detect (withDetect, k);
			if constexpr (decltype (withSplit)::value)
				split (k);
			if constexpr (decltype (withTrack)::value)
				track (k);
		}
	};
	using Yes = std::true_type;
	using No = std::false_type;
	using Chosen = std::integral_constant<int, kChosenEnvelope>;
	const bool equal = (nA == 0 || nA == n) && (nB == 0 || nB == n) && (nC == 0 || nC == n);
	auto dispatch = [&] (auto rule) {
		if (nA != 0 && nB != 0 && nC != 0)
			steps (rule, Yes {}, Yes {}, n);
		else if (nA != 0 && nB != 0)
			steps (rule, Yes {}, No {}, n);
		else if (nA != 0 && nC != 0)
			steps (rule, No {}, Yes {}, n);
		else if (nB != 0 && nC != 0)
			steps (No {}, Yes {}, Yes {}, n);
		else if (nA != 0)
			steps (rule, No {}, No {}, n);
		else if (nB != 0)
			steps (No {}, Yes {}, No {}, n);
		else if (nC != 0)
			steps (No {}, No {}, Yes {}, n);
	};
	if (!equal)
	{
		for (int32_t k = 0; k < n; ++k)
		{
			if (k < nA)
				detect (Chosen {}, k);
			if (k < nB)
				split (k);
			if (k < nC)
				track (k);
		}
	}
	else if (attack <= release)
		dispatch (std::integral_constant<int, kOrderedEnvelope> {});
	else
		dispatch (Chosen {});
	inputLevelDb = inputDb;
	gainReductionDb = reduction;
	satLowL = sL;
	satLowR = sR;
	outputLevelDb = outputDb;
}

void CompressorCore::applyGain (Run& run) noexcept
{
	const int32_t padded = padRun (run.level, run.depth, run.count);
	passes ().gain (run.left, run.right, run.level, run.depth, padded, block.saturationDepth);
}

void CompressorCore::saturate (Run& run) noexcept
{
	if (!saturationRuns ())
		return;
	const int32_t padded = padRun (run.lowL, run.lowR, run.count);
	passes ().saturation (run.left, run.right, run.lowL, run.lowR, run.depth, padded);
}

void CompressorCore::measureOutput (Run& run) noexcept
{
	// the drive section may have written nothing beyond count
	const int32_t padded = padRun (run.left, run.right, run.count);
	passes ().outputLevel (run.left, run.right, run.level, padded);
}

void CompressorCore::applyOutputGain (Run& run, float& outputPeakL, float& outputPeakR) noexcept
{
	applyOutputGain (run, run.left, run.right, outputPeakL, outputPeakR);
}

void CompressorCore::applyOutputGain (Run& run, float* outL, float* outR, float& outputPeakL,
                                      float& outputPeakR) noexcept
{
	const int32_t padded = padRun (run.level, run.inputLevelDb, run.count);
	// the pass writes whole groups of lanes: a run that ends inside one goes through the
	// run's own buffers, and its samples are copied out
	const bool direct = run.count % kLaneGroup == 0;
	// without make-up the gain is the same for every sample
	passes ().output (run.left, run.right, direct ? outL : run.left, direct ? outR : run.right,
	                  block.autoMakeup ? run.inputLevelDb : nullptr, run.level,
	                  block.outputGainDb, block.outputGain, padded, outputPeakL, outputPeakR);
	if (!direct && outL != run.left)
	{
		std::copy (run.left, run.left + run.count, outL);
		std::copy (run.right, run.right + run.count, outR);
	}
}

void CompressorCore::compressRun (Run& run, float& inputPeakL, float& inputPeakR) noexcept
{
	beginRun (run, inputPeakL, inputPeakR);
	runRecursions (&run, nullptr, nullptr);
	applyGain (run);
	runRecursions (nullptr, &run, nullptr);
	saturate (run);
}

void CompressorCore::outputRun (Run& run, float& outputPeakL, float& outputPeakR) noexcept
{
	measureOutput (run);
	runRecursions (nullptr, nullptr, &run);
	applyOutputGain (run, outputPeakL, outputPeakR);
}

} // namespace BrakCompressorProVST
