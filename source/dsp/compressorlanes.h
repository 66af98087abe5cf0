#pragma once

// The vector passes of the compressor's runs (CompressorCore::compressRun and outputRun),
// written once for float vectors of any width: compressorcore.cpp instantiates them on
// four lanes, compressorcore_wide.cpp on eight (AVX2). Per lane the arithmetic is the
// same, so both give the same results bit for bit. Every pass works on `padded` samples,
// a multiple of kLaneGroup; the caller pads its buffers with zeros.

#include "fastdecibels.h"
#include "fasttanh.h"
#include "simd4.h"

#include <cstdint>
#include <cstring>

namespace BrakCompressorProVST {
namespace compressorlanes {

// Samples per step of every pass: the widest vector's lanes.
constexpr int32_t kLaneGroup = 8;

// Level of a magnitude at or below kSilenceMagnitude: keeps the logarithms finite.
constexpr float kSilenceMagnitude = 1e-9f;
constexpr float kSilenceDb = -180.f;
// A host may hand over NaN, infinity or finite garbage near the float maximum. Taken as
// they are, one infinite sample drives the gain-reduction envelope to infinity, a NaN
// poisons every filter state until the next activation, and a run of samples near the
// maximum overflows the drive section's crossover to infinity, which then stays NaN.
// Counted as silence, the output stays finite and recovers with the input. The bound,
// +600 dBFS, is far above any signal yet leaves room for every gain in the chain.
constexpr float kLargestSample = 1e30f;
// Saturation reaches its full depth at 18 dB of gain reduction (1/18).
constexpr float kSaturationPerDb = 0.055555556f;
// Below this depth the saturation stage is skipped and its filters stand still.
constexpr float kMinSaturationDepth = 0.0005f;
// Tanh drives of the high and the low band per unit of depth (14.3 as a float).
constexpr float kHighBandDrive = 14.299999f;
constexpr float kLowBandDrive = 5.5f;
constexpr float kBandMix = 0.75f;

template <typename V>
inline V load (const float* p)
{
	V v;
	std::memcpy (&v, p, sizeof (v));
	return v;
}

template <typename V>
inline void store (float* p, V v)
{
	std::memcpy (p, &v, sizeof (v));
}

// Lanes holding an infinity or a NaN become 0.
template <typename V>
inline V finiteOrZero (V v)
{
	using namespace simd;
	const Mask<V> finite = (laneBits (v) & 0x7f800000) != 0x7f800000;
	return fromLaneBits<V> (laneBits (v) & finite);
}

template <typename V>
inline float largestLane (V v)
{
	float m = v[0];
	for (uint32_t i = 1; i < sizeof (V) / sizeof (float); ++i)
		m = m < v[i] ? v[i] : m;
	return m;
}

// What the passes of one run read and write.
struct Buffers
{
	const float* sourceLeft; // in: raw input (may be left and right themselves)
	const float* sourceRight;
	float* left;          // out: after input gain
	float* right;
	float* peak;          // out: max(|xL|, |xR|) after input gain
	float* inputLevel;    // out: level of the raw input pair in dB
	float* target;        // out: target reduction in dB
	float inputPeakL;     // raised to the run's input peaks after input gain
	float inputPeakR;
};

// Raw input: usable samples (anything above kLargestSample or NaN counts as silence), the
// raw input level for the input tracker, the input gain, the peak, and from the detector
// level the hard-knee gain computer's target reduction, (d - T)(1 - 1/R) above the
// threshold T and 0 below it (where the product is at most 0).
template <typename V>
void inputPass (Buffers& b, int32_t padded, float inputGain, float thresholdDb,
                float ratioSlope) noexcept
{
	using namespace simd;
	const V gain = broadcast<V> (inputGain);
	const V zero {};
	V peakL {};
	V peakR {};
	for (int32_t k = 0; k < padded; k += static_cast<int32_t> (sizeof (V) / sizeof (float)))
	{
		V uL = load<V> (b.sourceLeft + k);
		V uR = load<V> (b.sourceRight + k);
		// NaN fails the comparison too
		uL = choose (magnitude (uL) <= kLargestSample, uL, zero);
		uR = choose (magnitude (uR) <= kLargestSample, uR, zero);
		store (b.inputLevel + k, levelDbLanes (atLeast (magnitude (uL), magnitude (uR)), kSilenceMagnitude,
		                                       kSilenceDb));
		// A huge but finite sample can overflow at +24 dB; an infinite level would turn the
		// envelope into NaN for good, so such a sample counts as silence too.
		const V xL = finiteOrZero (gain * uL);
		const V xR = finiteOrZero (gain * uR);
		const V aL = magnitude (xL);
		const V aR = magnitude (xR);
		peakL = atLeast (peakL, aL); // the zero padding raises no peak
		peakR = atLeast (peakR, aR);
		const V peak = atLeast (aL, aR);
		store (b.peak + k, peak);
		const V d = levelDbLanes (peak, kSilenceMagnitude, kSilenceDb);
		store (b.target + k, atLeast ((d - thresholdDb) * ratioSlope, zero));
		store (b.left + k, xL);
		store (b.right + k, xR);
	}
	b.inputPeakL = largestLane (peakL) < b.inputPeakL ? b.inputPeakL : largestLane (peakL);
	b.inputPeakR = largestLane (peakR) < b.inputPeakR ? b.inputPeakR : largestLane (peakR);
}

// The gain 10^(-reduction / 20) on both channels, computed as -0.05 target - 0.05
// (reduction - target); the saturation depth, min(reduction / 18 dB, 1) × saturationDepth,
// replaces the reduction.
template <typename V>
void gainPass (float* left, float* right, const float* target, float* reduction,
               int32_t padded, float saturationDepth) noexcept
{
	using namespace simd;
	const V saturation = broadcast<V> (saturationDepth);
	const V one = broadcast<V> (1.f);
	for (int32_t k = 0; k < padded; k += static_cast<int32_t> (sizeof (V) / sizeof (float)))
	{
		const V e = load<V> (target + k);
		const V r = load<V> (reduction + k);
		const V g = pow10Lanes (-0.05f * e - 0.05f * (r - e));
		store (left + k, load<V> (left + k) * g);
		store (right + k, load<V> (right + k) * g);
		store (reduction + k, atMost (r * kSaturationPerDb, one) * saturation);
	}
}

// The saturation's shapers and blend, where the depth exceeds kMinSaturationDepth: the
// high band (signal minus low band) and the low band each through a tangent, summed at
// 0.75 each and blended with the signal by the depth.
template <typename V>
void saturationPass (float* left, float* right, const float* lowL, const float* lowR,
                     const float* depth, int32_t padded) noexcept
{
	using namespace simd;
	for (int32_t k = 0; k < padded; k += static_cast<int32_t> (sizeof (V) / sizeof (float)))
	{
		const V s = load<V> (depth + k);
		const Mask<V> runs = s > kMinSaturationDepth;
		const V kHi = s * kHighBandDrive + 1.f;
		const V kLo = s * kLowBandDrive + 1.f;
		const V xL = load<V> (left + k);
		const V xR = load<V> (right + k);
		const V bL = load<V> (lowL + k);
		const V bR = load<V> (lowR + k);
		const V hiL = tanhLanes ((xL - bL) * kHi);
		const V loL = tanhLanes (bL * kLo);
		const V hiR = tanhLanes ((xR - bR) * kHi);
		const V loR = tanhLanes (bR * kLo);
		store (left + k, choose (runs, xL + (hiL * kBandMix + loL * kBandMix - xL) * s, xL));
		store (right + k, choose (runs, xR + (hiR * kBandMix + loR * kBandMix - xR) * s, xR));
	}
}

// The level of the pair before the output stage, for the output tracker.
template <typename V>
void outputLevelPass (const float* left, const float* right, float* level, int32_t padded) noexcept
{
	using namespace simd;
	for (int32_t k = 0; k < padded; k += static_cast<int32_t> (sizeof (V) / sizeof (float)))
		store (level + k, levelDbLanes (atLeast (magnitude (load<V> (left + k)),
		                                         magnitude (load<V> (right + k))),
		                                kSilenceMagnitude, kSilenceDb));
}

// The output gain on both channels into outL and outR (which may be left and right), the
// output peaks raised to the run's. With make-up (inputDb not null) 10^((m +
// outputGainDb) / 20), where m, the make-up, is the input tracker minus the output tracker
// within ±24 dB; without it `gain`. The left output of each group of lanes is stored
// before the right one.
template <typename V>
void outputPass (const float* left, const float* right, float* outL, float* outR,
                 const float* inputDb, const float* outputDb, float outputGainDb, float gain,
                 int32_t padded, float& peakL, float& peakR) noexcept
{
	using namespace simd;
	constexpr float kMakeupLimitDb = 24.f;
	V highL {};
	V highR {};
	for (int32_t k = 0; k < padded; k += static_cast<int32_t> (sizeof (V) / sizeof (float)))
	{
		V g = broadcast<V> (gain);
		if (inputDb != nullptr)
		{
			const V m = atLeast (atMost (load<V> (inputDb + k) - load<V> (outputDb + k),
			                             broadcast<V> (kMakeupLimitDb)),
			                     broadcast<V> (-kMakeupLimitDb));
			g = pow10Lanes ((m + outputGainDb) * 0.05f);
		}
		const V yL = load<V> (left + k) * g;
		const V yR = load<V> (right + k) * g;
		store (outL + k, yL);
		store (outR + k, yR);
		highL = atLeast (highL, magnitude (yL)); // the zero padding raises no peak
		highR = atLeast (highR, magnitude (yR));
	}
	peakL = largestLane (highL) < peakL ? peakL : largestLane (highL);
	peakR = largestLane (highR) < peakR ? peakR : largestLane (highR);
}

// The passes of one vector width.
struct Passes
{
	void (*input) (Buffers&, int32_t, float, float, float) noexcept;
	void (*gain) (float*, float*, const float*, float*, int32_t, float) noexcept;
	void (*saturation) (float*, float*, const float*, const float*, const float*, int32_t) noexcept;
	void (*outputLevel) (const float*, const float*, float*, int32_t) noexcept;
	void (*output) (const float*, const float*, float*, float*, const float*, const float*, float,
	                float, int32_t, float&, float&) noexcept;
};

template <typename V>
constexpr Passes passesOf ()
{
	return {&inputPass<V>, &gainPass<V>, &saturationPass<V>, &outputLevelPass<V>,
	        &outputPass<V>};
}

// The eight-lane passes, built for AVX2 in their own unit where the build has them
// (BRAK_WIDE_KERNELS); for CPUs with AVX2 only.
const Passes* widePasses () noexcept;

} // namespace compressorlanes
} // namespace BrakCompressorProVST
