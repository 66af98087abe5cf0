#include "compressorcore.h"

#include "fastdecibels.h"
#include "fasttanh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BrakCompressorProVST {

namespace {

// Shortest time constant the envelope accepts; neither character comes near it.
constexpr double kMinTimeSeconds = 0.00001;
// -2π × 2500 Hz: the saturation stage splits its bands at 2500 Hz.
constexpr float kSplitRadiansPerSecond = -15707.964f;
// Saturation reaches its full depth at 18 dB of gain reduction (1/18).
constexpr float kSaturationPerDb = 0.055555556f;
// Below this depth the saturation stage is skipped and its filters stand still.
constexpr float kMinSaturationDepth = 0.0005f;
// Tanh drives of the high and the low band per unit of depth (14.3 as a float).
constexpr float kHighBandDrive = 14.299999f;
constexpr float kLowBandDrive = 5.5f;
constexpr float kBandMix = 0.75f;
constexpr float kMakeupLimitDb = 24.f;

float onePoleCoeff (double timeSeconds, double sampleRate)
{
	return static_cast<float> (std::exp (-1.0 / (std::max (timeSeconds, kMinTimeSeconds) *
	                                             sampleRate)));
}

// One-pole smoothing toward a target: c = 0 jumps, c near 1 moves slowly.
inline float follow (float state, float target, float c) noexcept
{
	return (state - target) * c + target;
}

inline simd::f4 load (const float* p) noexcept
{
	simd::f4 v;
	std::memcpy (&v, p, sizeof (v));
	return v;
}

inline void store (float* p, simd::f4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }

// Lanes holding an infinity or a NaN become 0.
inline simd::f4 finiteOrZero (simd::f4 v) noexcept
{
	using namespace simd;
	const i4 finite = (bits (v) & 0x7f800000) != 0x7f800000;
	return fromBits (bits (v) & finite);
}

inline float largestLane (simd::f4 v) noexcept
{
	return std::max (std::max (v[0], v[1]), std::max (v[2], v[3]));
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
	block.inputGain = static_cast<float> (std::pow (10.0, s.inputGainDb * 0.05));
	block.thresholdDb = static_cast<float> (s.thresholdDb);
	const auto ratio =
	    static_cast<float> (ratioTable[std::clamp (s.ratioIndex, 0, kRatioCount - 1)]);
	block.ratioSlope = 1.f - 1.f / ratio;
	block.outputGainDb = static_cast<float> (s.outputGainDb);
	// the whole output gain while make-up is off: once per block, so the library's power
	block.outputGain = std::pow (10.f, block.outputGainDb * 0.05f);
	block.autoMakeup = s.autoMakeup;
	block.saturationDepth = static_cast<float> (s.saturationPercent * 0.01);
	const float samplePeriod = 1.f / static_cast<float> (sampleRate);
	block.splitCoeff = std::exp (samplePeriod * kSplitRadiansPerSecond);
	block.attackCoeff = attackCoeff.load (std::memory_order_relaxed);
	block.releaseCoeff = releaseCoeff.load (std::memory_order_relaxed);
	block.levelCoeff = levelCoeff.load (std::memory_order_relaxed);
}

// The order of the per-sample steps, pass by pass.
void CompressorCore::compressRun (Run& run, float& inputPeakL, float& inputPeakR) noexcept
{
	using namespace simd;
	alignas (16) float level[kRun]; // detector level, then the gain exponent
	alignas (16) float depth[kRun]; // envelope, then saturation depth
	alignas (16) float lowL[kRun];  // band-split states
	alignas (16) float lowR[kRun];
	float* const yL = run.left;
	float* const yR = run.right;
	float* const inLevel = run.inputLevelDb; // input level, then the input tracker
	const int32_t n = run.count;
	const int32_t padded = (n + 3) & ~3;
	for (int32_t k = n; k < padded; ++k)
		yL[k] = yR[k] = 0.f;

	// input level (raw), input gain, detector level
	const f4 inputGain = splat (block.inputGain);
	f4 peakL {};
	f4 peakR {};
	for (int32_t k = 0; k < padded; k += 4)
	{
		const f4 uL = load (yL + k);
		const f4 uR = load (yR + k);
		store (inLevel + k, levelDbLanes (atLeast (abs (uL), abs (uR)), kSilenceMagnitude,
		                                  kSilenceDb));
		// A huge but finite sample can overflow at +24 dB; an infinite level would turn the
		// envelope into NaN for good, so such a sample counts as silence, as non-finite
		// input does at the entry of the chain.
		const f4 xL = finiteOrZero (inputGain * uL);
		const f4 xR = finiteOrZero (inputGain * uR);
		const f4 aL = abs (xL);
		const f4 aR = abs (xR);
		peakL = atLeast (peakL, aL); // the zero padding raises no peak
		peakR = atLeast (peakR, aR);
		const f4 peak = atLeast (aL, aR);
		store (run.peak + k, peak);
		store (level + k, levelDbLanes (peak, kSilenceMagnitude, kSilenceDb));
		store (yL + k, xL);
		store (yR + k, xR);
	}
	inputPeakL = std::max (inputPeakL, largestLane (peakL));
	inputPeakR = std::max (inputPeakR, largestLane (peakR));

	// input tracker (it watches the signal before the input gain); hard-knee gain
	// computer, (d - T)(1 - 1/R) above the threshold; envelope in dB, where a target equal
	// to the envelope releases
	const float lc = block.levelCoeff;
	float inputDb = inputLevelDb;
	float reduction = gainReductionDb;
	for (int32_t k = 0; k < n; ++k)
	{
		inputDb = follow (inputDb, inLevel[k], lc);
		inLevel[k] = inputDb;
		const float d = level[k];
		const float e = d > block.thresholdDb ? (d - block.thresholdDb) * block.ratioSlope : 0.f;
		const float c = e > reduction ? block.attackCoeff : block.releaseCoeff;
		reduction = follow (reduction, e, c);
		level[k] = -0.05f * e - 0.05f * (reduction - e);
		depth[k] = reduction;
	}
	inputLevelDb = inputDb;
	gainReductionDb = reduction;
	for (int32_t k = n; k < padded; ++k)
		level[k] = depth[k] = 0.f;

	// gain; saturation depth, as deep as the reduction (full from 18 dB) times "Saturation"
	const f4 saturation = splat (block.saturationDepth);
	for (int32_t k = 0; k < padded; k += 4)
	{
		const f4 g = pow10Lanes (load (level + k));
		store (yL + k, load (yL + k) * g);
		store (yR + k, load (yR + k) * g);
		store (depth + k, atMost (load (depth + k) * kSaturationPerDb, splat (1.f)) * saturation);
	}

	// saturation: band split where the stage runs (its states stand still elsewhere), then
	// the shapers and the blend
	if (block.saturationDepth > kMinSaturationDepth)
	{
		// low band: one-pole low-pass at 2500 Hz; high band: the rest
		const float a = block.splitCoeff;
		float sL = satLowL;
		float sR = satLowR;
		for (int32_t k = 0; k < n; ++k)
		{
			if (depth[k] > kMinSaturationDepth)
			{
				sL = (1.f - a) * yL[k] + a * sL;
				sR = (1.f - a) * yR[k] + a * sR;
			}
			lowL[k] = sL;
			lowR[k] = sR;
		}
		satLowL = sL;
		satLowR = sR;
		for (int32_t k = n; k < padded; ++k)
			lowL[k] = lowR[k] = 0.f;

		for (int32_t k = 0; k < padded; k += 4)
		{
			const f4 s = load (depth + k);
			const i4 runs = s > splat (kMinSaturationDepth);
			const f4 kHi = s * kHighBandDrive + 1.f;
			const f4 kLo = s * kLowBandDrive + 1.f;
			const f4 xL = load (yL + k);
			const f4 xR = load (yR + k);
			const f4 bL = load (lowL + k);
			const f4 bR = load (lowR + k);
			const f4 hiL = tanh4 ((xL - bL) * kHi);
			const f4 loL = tanh4 (bL * kLo);
			const f4 hiR = tanh4 ((xR - bR) * kHi);
			const f4 loR = tanh4 (bR * kLo);
			store (yL + k, select (runs, xL + (hiL * kBandMix + loL * kBandMix - xL) * s, xL));
			store (yR + k, select (runs, xR + (hiR * kBandMix + loR * kBandMix - xR) * s, xR));
		}
	}
}

void CompressorCore::outputRun (Run& run) noexcept
{
	using namespace simd;
	alignas (16) float level[kRun]; // output level, then the output gain exponent
	float* const yL = run.left;
	float* const yR = run.right;
	const int32_t n = run.count;
	const int32_t padded = (n + 3) & ~3;
	for (int32_t k = n; k < padded; ++k)
		yL[k] = yR[k] = 0.f;

	// output level
	for (int32_t k = 0; k < padded; k += 4)
		store (level + k, levelDbLanes (atLeast (abs (load (yL + k)), abs (load (yR + k))),
		                                kSilenceMagnitude, kSilenceDb));

	// output tracker (both trackers run whether make-up is on or not); make-up, which
	// brings the slow output level back to the slow input level, within ±24 dB
	const float lc = block.levelCoeff;
	float outputDb = outputLevelDb;
	for (int32_t k = 0; k < n; ++k)
	{
		outputDb = follow (outputDb, level[k], lc);
		const float m = std::max (std::min (run.inputLevelDb[k] - outputDb, kMakeupLimitDb),
		                          -kMakeupLimitDb);
		level[k] = (m + block.outputGainDb) * 0.05f;
	}
	outputLevelDb = outputDb;

	// output gain
	if (block.autoMakeup)
	{
		for (int32_t k = n; k < padded; ++k)
			level[k] = 0.f;
		for (int32_t k = 0; k < padded; k += 4)
		{
			const f4 gain = pow10Lanes (load (level + k));
			store (yL + k, load (yL + k) * gain);
			store (yR + k, load (yR + k) * gain);
		}
	}
	else
	{
		const f4 gain = splat (block.outputGain);
		for (int32_t k = 0; k < padded; k += 4)
		{
			store (yL + k, load (yL + k) * gain);
			store (yR + k, load (yR + k) * gain);
		}
	}
}

} // namespace BrakCompressorProVST
