#pragma once

#include "fasttanh.h"
#include "simd4.h"

namespace BrakCompressorProVST {

// The waveshapers of the three drive stages, x the sample and b the drive. Each comes as
// apply() on float vectors of any width (or any type with the same operations, found by
// argument-dependent lookup: the wide kernels run two vectors in step) for the
// oversampler's vector paths and as scalar(), the same arithmetic on one value, for its
// direct path. All three map 0 to 0. kWideKernel: the oversampler has wide-vector kernels
// built for these three.

// Asymmetric soft clip: the quadratic term pushes both polarities outward before the
// tangent, and the negative side is driven at 0.6.
struct OverdriveShaper
{
	static constexpr bool kWideKernel = true;
	template <typename V>
	static V apply (V x, V b) noexcept
	{
		using namespace simd;
		const V u = x * b;
		const V v = u + 0.18f * u * choose (u < 0.f, -u, u);
		return tanhLanes (choose (v >= 0.f, v, 0.6f * v));
	}
	static float scalar (float x, float b) noexcept
	{
		return apply (simd::splat (x), simd::splat (b))[0];
	}
};

// Hard clip of a tangent, three quarters, over a quarter of the clipped linear signal.
struct DistortionShaper
{
	static constexpr bool kWideKernel = true;
	template <typename V>
	static V apply (V x, V b) noexcept
	{
		using namespace simd;
		const V c = atLeast (atMost (0.6f * x * b, V {} + 1.f), V {} - 1.f);
		return 0.75f * tanhLanes (3.2f * tanhLanes (x * b)) + 0.25f * c;
	}
	static float scalar (float x, float b) noexcept
	{
		return apply (simd::splat (x), simd::splat (b))[0];
	}
};

// Biased double tangent; the constant is tanh(4.5 tanh(0.144)), so the curve passes
// through zero.
struct FuzzShaper
{
	static constexpr bool kWideKernel = true;
	template <typename V>
	static V apply (V x, V b) noexcept
	{
		return tanhLanes (4.5f * tanhLanes (1.8f * x * b + 0.144f)) - 0.5673172f;
	}
	static float scalar (float x, float b) noexcept
	{
		return apply (simd::splat (x), simd::splat (b))[0];
	}
};

inline float overdriveShape (float x, float b) { return OverdriveShaper::scalar (x, b); }
inline float distortionShape (float x, float b) { return DistortionShaper::scalar (x, b); }
inline float fuzzShape (float x, float b) { return FuzzShaper::scalar (x, b); }

} // namespace BrakCompressorProVST
