#pragma once

#include "simd4.h"

namespace BrakCompressorProVST {

// Hyperbolic tangent, four lanes at a time, accurate to single precision: relative error
// at most 4.2e-7 of the exact value (an exhaustive run over every float gave 4.10e-7, at
// 5.83; the tests sweep the range the shapers use). The drive shapers call it 32 to 64
// times per sample and channel at 32X, where the C library's tanhf would dominate.
//
// A rational minimax fit, x P(x^2) / Q(x^2) with P of degree 6 and Q of degree 3 (the fit
// Eigen uses for float), which keeps full relative accuracy near zero. Beyond |x| =
// 7.9053111 tanh rounds to 1 in single precision and so does the fit there; clamping the
// argument keeps the polynomials from overflowing.
inline simd::f4 tanh4 (simd::f4 x)
{
	using namespace simd;
	constexpr float kLimit = 7.90531110763549805f;
	// a NaN fails both comparisons and passes through as NaN
	x = atLeast (atMost (x, splat (kLimit)), splat (-kLimit));
	const f4 x2 = x * x;
	f4 p = splat (-2.76076847742355e-16f);
	p = p * x2 + 2.00018790482477e-13f;
	p = p * x2 - 8.60467152213735e-11f;
	p = p * x2 + 5.12229709037114e-08f;
	p = p * x2 + 1.48572235717979e-05f;
	p = p * x2 + 6.37261928875436e-04f;
	p = p * x2 + 4.89352455891786e-03f;
	p = p * x;
	f4 q = splat (1.19825839466702e-06f);
	q = q * x2 + 1.18534705686654e-04f;
	q = q * x2 + 2.26843463243900e-03f;
	q = q * x2 + 4.89352518554385e-03f;
	return p / q;
}

// The same computation for one value, so that scalar and vector paths agree bit for bit.
inline float fastTanh (float x) { return tanh4 (simd::splat (x))[0]; }

} // namespace BrakCompressorProVST
