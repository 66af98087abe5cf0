// The oversampler's runs on 8-lane vectors (AVX2): two rows, that is two time steps of both
// channels, per vector. This unit alone is built with AVX2 enabled and the oversampler
// calls into it only when the CPU has AVX2. Everything it needs is defined here in an
// unnamed namespace, or instantiated only on the 8-lane type (the shapers and the tangent),
// and it calls no inline function of the headers on four lanes: the same inline function
// compiled in two units is merged by the linker, and an AVX copy could then run on any
// CPU. Keep it that way when editing.
//
// The arithmetic per lane is exactly that of processRun: the same tap products summed in
// the same tree, the same shapers; only the width differs.

#include "driveshapers.h"
#include "halfbandoversampler.h"

#include <cstring>
#include <utility>

namespace BrakCompressorProVST {
namespace {

typedef float f8 __attribute__ ((vector_size (32)));
typedef float w4 __attribute__ ((vector_size (16)));
typedef int32_t m4 __attribute__ ((vector_size (16)));

inline f8 load2 (const simd::f4* rows)
{
	f8 v;
	std::memcpy (&v, rows, sizeof v);
	return v;
}

inline void store2 (simd::f4* rows, f8 v) { std::memcpy (rows, &v, sizeof v); }

inline f8 dup (simd::f4 row)
{
	return f8 {row[0], row[1], row[2], row[3], row[0], row[1], row[2], row[3]};
}

inline simd::f4 lanes (w4 v)
{
	simd::f4 r;
	std::memcpy (&r, &v, sizeof r);
	return r;
}

inline w4 plain (simd::f4 v)
{
	w4 r;
	std::memcpy (&r, &v, sizeof r);
	return r;
}

// Lanes picked from a (0 to 3) and b (4 to 7). GCC and clang name the shuffle differently;
// simd4.h has the same, but this unit keeps its own copy (see the top).
template <int A, int B, int C, int D>
inline w4 pick (w4 a, w4 b)
{
#if defined(__clang__)
	return __builtin_shufflevector (a, b, A, B, C, D);
#else
	return __builtin_shuffle (a, b, m4 {A, B, C, D});
#endif
}

// Lanes of the two rows of v, each row on its own: [a, b, c, d] of a row becomes
// [A, B, C, D] of the picks.
template <int A, int B, int C, int D>
inline f8 pickInRows (f8 v)
{
#if defined(__clang__)
	return __builtin_shufflevector (v, v, A, B, C, D, A + 4, B + 4, C + 4, D + 4);
#else
	typedef int32_t m8 __attribute__ ((vector_size (32)));
	return __builtin_shuffle (v, m8 {A, B, C, D, A + 4, B + 4, C + 4, D + 4});
#endif
}

// filterRows on two rows per vector, with the same pairwise tree per lane. With Spread,
// the output goes straight on as the next interpolator's input: each output row [L0, L1,
// R0, R1] becomes the two rows [L0, L0, R0, R0] and [L1, L1, R1, R1] (2n rows in out).
template <bool Spread>
void filterRowsWide (HalfBandFilter& f, simd::f4* z, int32_t n, simd::f4* out) noexcept
{
	const f8 t0 = dup (f.laneTaps[0]), t1 = dup (f.laneTaps[1]), t2 = dup (f.laneTaps[2]),
	         t3 = dup (f.laneTaps[3]), t4 = dup (f.laneTaps[4]), t5 = dup (f.laneTaps[5]),
	         t6 = dup (f.laneTaps[6]), t7 = dup (f.laneTaps[7]);
	int32_t j = 0;
	for (; j + 1 < n; j += 2)
	{
		const simd::f4* x = z + j + 7;
		const f8 low = (t0 * load2 (x) + t1 * load2 (x - 1)) + (t2 * load2 (x - 2) + t3 * load2 (x - 3));
		const f8 high =
		    (t4 * load2 (x - 4) + t5 * load2 (x - 5)) + (t6 * load2 (x - 6) + t7 * load2 (x - 7));
		const f8 y = low + high;
		if constexpr (Spread)
		{
			const f8 even = pickInRows<0, 0, 2, 2> (y);
			const f8 odd = pickInRows<1, 1, 3, 3> (y);
			std::memcpy (out + 2 * j, &even, sizeof (simd::f4));
			std::memcpy (out + 2 * j + 1, &odd, sizeof (simd::f4));
			std::memcpy (out + 2 * j + 2, reinterpret_cast<const char*> (&even) + 16, sizeof (simd::f4));
			std::memcpy (out + 2 * j + 3, reinterpret_cast<const char*> (&odd) + 16, sizeof (simd::f4));
		}
		else
			store2 (out + j, y);
	}
	if (j < n)
	{
		const simd::f4* x = z + j + 7;
		w4 p[8];
		for (int32_t i = 0; i < 8; ++i)
			p[i] = plain (f.laneTaps[i]) * plain (x[-i]);
		const w4 r = ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
		if constexpr (Spread)
		{
			out[2 * j] = lanes (pick<0, 0, 2, 2> (r, r));
			out[2 * j + 1] = lanes (pick<1, 1, 3, 3> (r, r));
		}
		else
			out[j] = lanes (r);
	}
	for (int32_t i = 0; i < 7; ++i)
		f.history[i] = z[n + i];
}

template <int32_t Stages, typename Shaper>
void runWide (OversamplerStage* stages, float* left, float* right, const float* drive,
              int32_t count) noexcept
{
	// z and w: a filter's history followed by its input, one for the filter at work and
	// one for the next; rowSpace: a decimator's output before its pairs are summed into
	// the next buffer. No pass only copies rows.
	simd::f4 rowSpace[HalfBandOversampler::kRunRows];
	simd::f4 z[7 + HalfBandOversampler::kRunRows];
	simd::f4 w[7 + HalfBandOversampler::kRunRows];

	// up: each interpolator but the top one spreads its output straight into the other
	// buffer as the next one's input; the top one writes its output there too
	simd::f4* in = z;
	simd::f4* next = w;
	for (int32_t i = 0; i < count; ++i)
		in[7 + i] = lanes (w4 {left[i], left[i], right[i], right[i]});
	for (int32_t s = 0; s < Stages; ++s)
	{
		HalfBandFilter& f = stages[s].upFilter;
		const int32_t n = count << s;
		for (int32_t i = 0; i < 7; ++i)
			in[i] = f.history[i];
		if (s < Stages - 1)
			filterRowsWide<true> (f, in, n, next + 7);
		else
			filterRowsWide<false> (f, in, n, next + 7);
		std::swap (in, next);
	}
	// the top rows, behind where the top decimator's history goes
	simd::f4* const rows = in + 7;

	// shape: four rows (two vectors in step), then two rows per vector, each row with the
	// drive of its base-rate sample
	constexpr int32_t shift = Stages - 1;
	const int32_t topRows = count << shift;
	int32_t m = 0;
	for (; m + 3 < topRows; m += 4)
	{
		const float d0 = drive[m >> shift];
		const float d1 = drive[(m + 1) >> shift];
		const float d2 = drive[(m + 2) >> shift];
		const float d3 = drive[(m + 3) >> shift];
		using Pair = simd::Twin<f8>;
		const Pair y = Shaper::apply (Pair {load2 (rows + m), load2 (rows + m + 2)},
		                              Pair {f8 {d0, d0, d0, d0, d1, d1, d1, d1},
		                                    f8 {d2, d2, d2, d2, d3, d3, d3, d3}});
		store2 (rows + m, y.a);
		store2 (rows + m + 2, y.b);
	}
	for (; m + 1 < topRows; m += 2)
	{
		const float d0 = drive[m >> shift];
		const float d1 = drive[(m + 1) >> shift];
		store2 (rows + m, Shaper::apply (load2 (rows + m), f8 {d0, d0, d0, d0, d1, d1, d1, d1}));
	}
	if (m < topRows)
	{
		// an odd row out (one sample at one stage) goes through in the lower half, so that
		// no four-lane shaper is compiled here
		const float d = drive[m >> shift];
		const f8 y = Shaper::apply (dup (rows[m]), f8 {d, d, d, d, d, d, d, d});
		rows[m] = lanes (w4 {y[0], y[1], y[2], y[3]});
	}

	// down
	for (int32_t s = Stages - 1; s >= 0; --s)
	{
		HalfBandFilter& f = stages[s].downFilter;
		const int32_t n = count << s;
		for (int32_t i = 0; i < 7; ++i)
			in[i] = f.history[i];
		filterRowsWide<false> (f, in, n, rowSpace);
		if (s == 0)
		{
			for (int32_t i = 0; i < count; ++i)
			{
				left[i] = rowSpace[i][0] + rowSpace[i][1];
				right[i] = rowSpace[i][2] + rowSpace[i][3];
			}
		}
		else
		{
			for (int32_t k = 0; k < n / 2; ++k)
			{
				// [yL0, yR0, yL1, yR1], then back to the row layout [yL0, yL1, yR0, yR1]
				const w4 a = plain (rowSpace[2 * k]);
				const w4 b = plain (rowSpace[2 * k + 1]);
				const w4 y = pick<0, 2, 4, 6> (a, b) + pick<1, 3, 5, 7> (a, b);
				next[7 + k] = lanes (pick<0, 2, 1, 3> (y, y));
			}
			std::swap (in, next);
		}
	}
}

} // namespace

namespace halfband {

template <typename Shaper>
void processRunWide (OversamplerStage* stages, int32_t stageCount, float* left, float* right,
                     const float* drive, int32_t count) noexcept
{
	switch (stageCount)
	{
		case 1: runWide<1, Shaper> (stages, left, right, drive, count); break;
		case 2: runWide<2, Shaper> (stages, left, right, drive, count); break;
		case 3: runWide<3, Shaper> (stages, left, right, drive, count); break;
		case 4: runWide<4, Shaper> (stages, left, right, drive, count); break;
		default: runWide<5, Shaper> (stages, left, right, drive, count); break;
	}
}

template void processRunWide<OverdriveShaper> (OversamplerStage*, int32_t, float*, float*,
                                               const float*, int32_t) noexcept;
template void processRunWide<DistortionShaper> (OversamplerStage*, int32_t, float*, float*,
                                                const float*, int32_t) noexcept;
template void processRunWide<FuzzShaper> (OversamplerStage*, int32_t, float*, float*,
                                          const float*, int32_t) noexcept;

} // namespace halfband
} // namespace BrakCompressorProVST
