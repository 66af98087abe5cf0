// The four-lane vectors are the machine's own vector registers (SSE on x86_64, NEON on
// arm64), and the lane-wise limits give the same bits on every platform, whichever
// instruction computes them.
#include "dsp/simd4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace BrakCompressorProVST;

namespace {

uint32_t bitsOf (float v)
{
	uint32_t b;
	std::memcpy (&b, &v, sizeof b);
	return b;
}

TEST (VectorLanes, FourLaneVectorIsTheMachinesVectorRegister)
{
	static_assert (sizeof (simd::f4) == 16 && alignof (simd::f4) == 16);
	const simd::f4 a {1.f, -2.f, 3.5f, 0.25f};
	const simd::f4 b {0.5f, 4.f, -1.f, 8.f};
#if defined(__aarch64__)
	static_assert (__ARM_NEON, "arm64 builds use NEON for the four-lane vectors");
	// The vector type converts to NEON's own without a copy through memory, and a NEON
	// instruction on it gives what the vector arithmetic gives.
	const float32x4_t native = vmulq_f32 ((float32x4_t)a, (float32x4_t)b);
	const simd::f4 viaNative = (simd::f4)native;
#elif defined(__SSE2__)
	const __m128 native = _mm_mul_ps ((__m128)a, (__m128)b);
	const simd::f4 viaNative = (simd::f4)native;
#else
	GTEST_SKIP () << "no vector instruction set known for this processor";
	const simd::f4 viaNative = a * b;
#endif
	const simd::f4 product = a * b;
	for (int lane = 0; lane < 4; ++lane)
		EXPECT_EQ (bitsOf (viaNative[lane]), bitsOf (product[lane])) << "lane " << lane;
}

// atMost and atLeast are single instructions on x86 (MINPS, MAXPS) and comparisons with a
// choice elsewhere. Either way each lane must be exactly the scalar rule, NaN and signed
// zeros included, or the platforms would part in the last bit.
TEST (VectorLanes, LimitsFollowTheScalarRuleBitForBit)
{
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	struct Case
	{
		float v, limit;
	};
	const Case cases[] = {
	    {0.5f, 1.f},   {2.f, 1.f},   {-3.f, -1.f}, {nan, 1.f},    {nan, -1.f},
	    {0.f, -0.f},   {-0.f, 0.f},  {inf, 1.f},   {-inf, 1.f},   {1e-40f, 0.f},
	    {-1e-40f, 0.f}, {1.f, 1.f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message () << "v " << c.v << " limit " << c.limit);
		const simd::f4 v = simd::splat (c.v);
		const simd::f4 limit = simd::splat (c.limit);
		const float expectedAtMost = c.limit < c.v ? c.limit : c.v;
		const float expectedAtLeast = c.v < c.limit ? c.limit : c.v;
		const simd::f4 atMost = simd::atMost (v, limit);
		const simd::f4 atLeast = simd::atLeast (v, limit);
		for (int lane = 0; lane < 4; ++lane)
		{
			EXPECT_EQ (bitsOf (atMost[lane]), bitsOf (expectedAtMost));
			EXPECT_EQ (bitsOf (atLeast[lane]), bitsOf (expectedAtLeast));
		}
	}
}

} // namespace
