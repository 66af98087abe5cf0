#pragma once

#include "simd4.h"

namespace BrakCompressorProVST {

// Hyperbolic tangent, four lanes at a time, accurate to single precision: relative error
// at most 4e-7 of the exact value (an exhaustive run over every float below 20 gave
// 3.51e-7; the tests sweep the range the shapers use). The drive shapers call it 32 to 64
// times per sample and channel at 32X, where the C library's tanhf would dominate.
//
// A rational minimax fit, x P(x^2) / Q(x^2) with P of degree 6 and Q of degree 3 (the fit
// Eigen uses for float), which keeps full relative accuracy near zero. From |x| = 7.905
// on tanh rounds to within 3 ulps of 1 in single precision; the argument is held at
// 7.9386916, where the fit evaluated as below gives exactly 1, so that saturation is exact
// and the polynomials cannot overflow.
//
// Written for any width of float vector: the drive's wide kernels use it on 8 lanes.
template <typename V>
inline V tanhLanes (V x)
{
	using namespace simd;
	constexpr float kLimit = 7.93869162f;
	// a NaN fails both comparisons and passes through as NaN
	x = atLeast (atMost (x, V {} + kLimit), V {} - kLimit);
	// Estrin's scheme: the powers of x^2 and the coefficient pairs in parallel, which
	// halves the chain of dependent steps of Horner's rule
	const V t = x * x;
	const V t2 = t * t;
	const V t4 = t2 * t2;
	const V p01 = t * 6.37261928875436e-04f + 4.89352455891786e-03f;
	const V p23 = t * 5.12229709037114e-08f + 1.48572235717979e-05f;
	const V p45 = t * 2.00018790482477e-13f - 8.60467152213735e-11f;
	const V p6 = t2 * -2.76076847742355e-16f;
	const V p = ((p01 + t2 * p23) + t4 * (p45 + p6)) * x;
	const V q01 = t * 2.26843463243900e-03f + 4.89352518554385e-03f;
	const V q23 = t * 1.19825839466702e-06f + 1.18534705686654e-04f;
	const V q = q01 + t2 * q23;
	return p / q;
}

inline simd::f4 tanh4 (simd::f4 x) { return tanhLanes (x); }

// The same computation for one value, so that scalar and vector paths agree bit for bit.
inline float fastTanh (float x) { return tanh4 (simd::splat (x))[0]; }

} // namespace BrakCompressorProVST
