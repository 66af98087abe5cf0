#pragma once

#include "simd4.h"

#include <cstdint>

namespace BrakCompressorProVST {

// Base-10 logarithm and power of ten, on float vectors of any width (four lanes, or eight
// in the AVX2 kernels, with the same result per lane), accurate to single precision
// (the tests sweep both against double precision and state the bounds). The compressor's
// block path takes three levels and two gains per sample, where the C library's log10f
// and powf would cost more than everything else together.

// log10 of a positive, finite, normal x. x = 2^k m with m in [sqrt(1/2), sqrt(2)); the
// logarithm of m comes from a minimax polynomial in f = m - 1 (log(1 + f) = f - f^2/2 +
// f^3 P(f), the Cephes single-precision fit), and the terms are summed from the smallest
// up with log10(e) and log10(2) each split into a short leading part and the rest, so
// that k log10(2) is exact in its leading part. log10(1) is exactly 0.
template <typename V>
inline V log10Lanes (V x)
{
	using namespace simd;
	constexpr float kSqrtHalf = 0.707106781186547524f;
	using I = Mask<V>;
	const I xb = laneBits (x);
	// m in [0.5, 1) and k with x = 2^k m
	I k = ((xb >> 23) & 0xff) - 126;
	const V m = fromLaneBits<V> ((xb & 0x007fffff) | 0x3f000000);
	// below sqrt(1/2): take 2m - 1 with k - 1, so that f lies in [sqrt(1/2) - 1, sqrt(2) - 1)
	const I low = m < kSqrtHalf;
	k = k + low; // a set mask is -1
	const V f = choose (low, m + m, m) - 1.f;
	const V kf = __builtin_convertvector (k, V);

	const V z = f * f;
	const V z2 = z * z;
	// P(f) by Estrin's scheme: pairs, then pairs of pairs
	const V p01 = f * 7.0376836292e-2f - 1.1514610310e-1f;
	const V p23 = f * 1.1676998740e-1f - 1.2420140846e-1f;
	const V p45 = f * 1.4249322787e-1f - 1.6668057665e-1f;
	const V p67 = f * 2.0000714765e-1f - 2.4999993993e-1f;
	constexpr float p8 = 3.3333331174e-1f;
	const V p0123 = p01 * z + p23;
	const V p4567 = p45 * z + p67;
	const V poly = (p0123 * z2 + p4567) * f + p8;
	// log(1 + f) - f, the small part
	const V y = f * (z * poly) - z * 0.5f;

	// log10(e) = 0.43359375 + 7.00731903e-4, log10(2) = 0.30078125 + 2.48745664e-4
	V r = (f + y) * 7.00731903251827651129e-4f;
	r = r + y * 0.43359375f;
	r = r + f * 0.43359375f;
	r = r + kf * 2.48745663981195213739e-4f;
	r = r + kf * 0.30078125f;
	return r;
}

// 20 log10 of magnitudes, with magnitudes at or below `floor` (and anything that is no
// number) held at `floorDb`, as the level detectors take them.
template <typename V>
inline V levelDbLanes (V magnitude, float floor, float floorDb)
{
	using namespace simd;
	const Mask<V> above = magnitude > floor;
	// the lanes at the floor take any positive normal value, then the floor's level
	const V safe = choose (above, magnitude, broadcast<V> (1.f));
	return choose (above, log10Lanes (safe) * 20.f, broadcast<V> (floorDb));
}

// 10^y. y = n log10(2) + r with n an integer and |r| at most log10(2)/2; 10^r from the
// Cephes single-precision polynomial, 2^n applied in two exact steps so that results in
// the subnormal range round once, as the library's do. Arguments are held within
// [-60, 38.5]: 10^-60 is 0 in single precision, and no caller comes near the top
// (the largest is +2.4 from the make-up and output gains). 10^0 is exactly 1.
template <typename V>
inline V pow10Lanes (V y)
{
	using namespace simd;
	y = atLeast (atMost (y, broadcast<V> (38.5f)), broadcast<V> (-60.f));
	// nearest integer of y log2(10), by the 1.5 × 2^23 rounding trick (exact for |n| < 2^22)
	constexpr float kRound = 12582912.f;
	const V shifted = y * 3.32192809488736234787f + kRound;
	const V nf = shifted - kRound;
	const Mask<V> n = laneBits (shifted) - laneBits (broadcast<V> (kRound));
	// r = y - n log10(2), with log10(2) in a leading part that n multiplies exactly
	V r = y - nf * 0.30078125f;
	r = r - nf * 2.48745663981195213739e-4f;

	const V r2 = r * r;
	const V q01 = r * 2.063216740311022e-1f + 5.420251702225484e-1f;
	const V q23 = r * 1.171292686296281f + 2.034649854009453f;
	const V q45 = r * 2.650948748208892f + 2.302585167056758f;
	const V poly = (q01 * r2 + q23) * r2 + q45;
	const V t = r * poly + 1.f;

	// 2^n = 2^h 2^(n - h), both factors normal for n in [-252, 254]
	const Mask<V> h = n >> 1;
	const V scaleA = fromLaneBits<V> ((h + 127) << 23);
	const V scaleB = fromLaneBits<V> ((n - h + 127) << 23);
	return t * scaleA * scaleB;
}

// One value through the same lanes, so that scalar and vector paths agree bit for bit.
inline float fastLog10 (float x) { return log10Lanes (simd::splat (x))[0]; }
inline float fastPow10 (float y) { return pow10Lanes (simd::splat (y))[0]; }

} // namespace BrakCompressorProVST
