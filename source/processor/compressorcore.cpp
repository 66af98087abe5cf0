#include "compressorcore.h"

#include "fasttanh.h"

#include <algorithm>
#include <cmath>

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

// 20 log10 of a magnitude, with silence held at a finite floor.
inline float levelDb (float magnitude) noexcept
{
	return magnitude > kSilenceMagnitude ? 20.f * std::log10 (magnitude) : kSilenceDb;
}

// One-pole smoothing toward a target: c = 0 jumps, c near 1 moves slowly.
inline float follow (float state, float target, float c) noexcept
{
	return (state - target) * c + target;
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
	// the same power the output stage takes per sample with a make-up of 0
	block.outputGain = std::pow (10.f, block.outputGainDb * 0.05f);
	block.autoMakeup = s.autoMakeup;
	block.saturationDepth = static_cast<float> (s.saturationPercent * 0.01);
	const float samplePeriod = 1.f / static_cast<float> (sampleRate);
	block.splitCoeff = std::exp (samplePeriod * kSplitRadiansPerSecond);
	block.attackCoeff = attackCoeff.load (std::memory_order_relaxed);
	block.releaseCoeff = releaseCoeff.load (std::memory_order_relaxed);
	block.levelCoeff = levelCoeff.load (std::memory_order_relaxed);
}

void CompressorCore::trackInputLevel (float uL, float uR) noexcept
{
	// the slow input tracker watches the signal before the input gain
	inputLevelDb = follow (inputLevelDb, levelDb (std::max (std::fabs (uL), std::fabs (uR))),
	                       block.levelCoeff);
}

CompressorCore::Input CompressorCore::applyInputGain (float uL, float uR) const noexcept
{
	Input x {block.inputGain * uL, block.inputGain * uR, 0.f};
	// A huge but finite sample can overflow at +24 dB; an infinite level would turn the
	// envelope into NaN for good, so such a sample counts as silence, as non-finite input
	// does at the entry of the chain.
	if (!std::isfinite (x.xL))
		x.xL = 0.f;
	if (!std::isfinite (x.xR))
		x.xR = 0.f;
	x.peak = std::max (std::fabs (x.xL), std::fabs (x.xR));
	return x;
}

void CompressorCore::compress (float& yL, float& yR, float peak) noexcept
{
	// linked peak detection: one level for both channels
	const float d = levelDb (peak);

	// hard-knee gain computer: (d - T)(1 - 1/R) above the threshold
	const float e = d > block.thresholdDb ? (d - block.thresholdDb) * block.ratioSlope : 0.f;

	// envelope in dB; a target equal to the envelope releases
	const float c = e > gainReductionDb ? block.attackCoeff : block.releaseCoeff;
	gainReductionDb = follow (gainReductionDb, e, c);

	const float g = std::pow (10.f, -0.05f * e - 0.05f * (gainReductionDb - e));
	yL *= g;
	yR *= g;

	// saturation, as deep as the reduction (full from 18 dB) times "Saturation"
	const float s = std::min (gainReductionDb * kSaturationPerDb, 1.f) * block.saturationDepth;
	if (s > kMinSaturationDepth)
	{
		const float kHi = 1.f + kHighBandDrive * s;
		const float kLo = 1.f + kLowBandDrive * s;
		const float a = block.splitCoeff;
		// low band: one-pole low-pass at 2500 Hz; high band: the rest
		satLowL = (1.f - a) * yL + a * satLowL;
		satLowR = (1.f - a) * yR + a * satLowR;
		// The four shapers are independent: one vector pass (high L, low L, high R, low R)
		// with the single-precision tanh the drive stages use (relative error below 4e-7),
		// much faster than four library calls; outputs stay within a few float steps of
		// what tanhf gives.
		const simd::f4 shaped = tanh4 (simd::f4 {(yL - satLowL) * kHi, satLowL * kLo,
		                                         (yR - satLowR) * kHi, satLowR * kLo});
		yL = yL + (kBandMix * shaped[0] + kBandMix * shaped[1] - yL) * s;
		yR = yR + (kBandMix * shaped[2] + kBandMix * shaped[3] - yR) * s;
	}
}

void CompressorCore::outputStage (float& yL, float& yR) noexcept
{
	// both trackers run whether make-up is on or not
	outputLevelDb = follow (outputLevelDb, levelDb (std::max (std::fabs (yL), std::fabs (yR))),
	                        block.levelCoeff);

	float gain = block.outputGain;
	if (block.autoMakeup)
	{
		// bring the slow output level back to the slow input level, within ±24 dB
		const float m = std::max (std::min (inputLevelDb - outputLevelDb, kMakeupLimitDb),
		                          -kMakeupLimitDb);
		gain = std::pow (10.f, (m + block.outputGainDb) * 0.05f);
	}
	yL *= gain;
	yR *= gain;
}

} // namespace BrakCompressorProVST
