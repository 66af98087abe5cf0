#pragma once

#include "simd4.h"

namespace BrakCompressorProVST {

// Hyperbolic tangent, four lanes at a time, accurate to single precision (relative error
// within 5e-7 of the exact value; the tests sweep the range the shapers use). The drive
// shapers call it 32 to 64 times per sample and channel at 32X, where the C library's
// tanhf would dominate the cost.
//
// Below |x| = 0.625 an odd polynomial (the Cephes tanhf minimax fit), which keeps full
// relative accuracy near zero; above it 1 - 2 / (exp(2|x|) + 1) with the sign of x. From
// |x| = 9.01 on tanh rounds to 1 in single precision; 2|x| is held at 20, which keeps exp
// finite and still gives exactly 1.
inline simd::f4 tanh4 (simd::f4 x)
{
	using namespace simd;
	const f4 ax = abs (x);

	// small arguments
	const f4 z = x * x;
	f4 poly = splat (-5.70498872745e-3f);
	poly = poly * z + 2.06390887954e-2f;
	poly = poly * z - 5.37397155531e-2f;
	poly = poly * z + 1.33314422036e-1f;
	poly = poly * z - 3.33332819422e-1f;
	const f4 small = poly * z * x + x;

	// exp(t) for t in [1.25, 18]: t = n ln2 + r with ln2 split in two parts so that r is
	// exact, then the Cephes expf polynomial on r and the power of two through the exponent
	// field. t is positive, so truncation of t log2(e) + 0.5 rounds to nearest.
	f4 t = ax + ax;
	t = select (t > 20.f, splat (20.f), t);
	const i4 n = __builtin_convertvector (t * 1.44269504088896341f + 0.5f, i4);
	const f4 nf = __builtin_convertvector (n, f4);
	f4 r = t - nf * 0.693359375f;
	r = r - nf * -2.12194440e-4f;
	f4 e = splat (1.9875691500e-4f);
	e = e * r + 1.3981999507e-3f;
	e = e * r + 8.3334519073e-3f;
	e = e * r + 4.1665795894e-2f;
	e = e * r + 1.6666665459e-1f;
	e = e * r + 5.0000001201e-1f;
	e = e * (r * r) + r + 1.f;
	e = e * fromBits ((n + 127) << 23);

	f4 large = 1.f - 2.f / (e + 1.f);
	large = fromBits (bits (large) | (bits (x) & i4 {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}));

	// NaN fails the comparison and takes the polynomial, which keeps it NaN
	return select (ax >= 0.625f, large, small);
}

// The same computation for one value, so that scalar and vector paths agree bit for bit.
inline float fastTanh (float x) { return tanh4 (simd::splat (x))[0]; }

} // namespace BrakCompressorProVST
