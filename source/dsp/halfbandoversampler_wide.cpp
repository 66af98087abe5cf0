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

// filterRows on two rows per vector, with the same pairwise tree per lane.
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
		store2 (out + j, low + high);
	}
	if (j < n)
	{
		const simd::f4* x = z + j + 7;
		w4 p[8];
		for (int32_t i = 0; i < 8; ++i)
			p[i] = plain (f.laneTaps[i]) * plain (x[-i]);
		out[j] = lanes (((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7])));
	}
	for (int32_t i = 0; i < 7; ++i)
		f.history[i] = z[n + i];
}

template <int32_t Stages, typename Shaper>
void runWide (OversamplerStage* stages, float* left, float* right, const float* drive,
              int32_t count) noexcept
{
	simd::f4 rows[HalfBandOversampler::kRunRows];
	simd::f4 z[7 + HalfBandOversampler::kRunRows];

	// up
	for (int32_t s = 0; s < Stages; ++s)
	{
		HalfBandFilter& f = stages[s].upFilter;
		const int32_t n = count << s;
		for (int32_t i = 0; i < 7; ++i)
			z[i] = f.history[i];
		if (s == 0)
		{
			for (int32_t i = 0; i < count; ++i)
				z[7 + i] = lanes (w4 {left[i], left[i], right[i], right[i]});
		}
		else
		{
			for (int32_t m = 0; m < n / 2; ++m)
			{
				const w4 r = plain (rows[m]);
				z[7 + 2 * m] = lanes (pick<0, 0, 2, 2> (r, r));
				z[8 + 2 * m] = lanes (pick<1, 1, 3, 3> (r, r));
			}
		}
		filterRowsWide (f, z, n, rows);
	}

	// shape: two rows per vector, each row with the drive of its base-rate sample
	constexpr int32_t shift = Stages - 1;
	const int32_t topRows = count << shift;
	int32_t m = 0;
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
			z[i] = f.history[i];
		for (int32_t k = 0; k < n; ++k)
			z[7 + k] = rows[k];
		filterRowsWide (f, z, n, rows);
		if (s == 0)
		{
			for (int32_t i = 0; i < count; ++i)
			{
				left[i] = rows[i][0] + rows[i][1];
				right[i] = rows[i][2] + rows[i][3];
			}
		}
		else
		{
			for (int32_t k = 0; k < n / 2; ++k)
			{
				const w4 a = plain (rows[2 * k]);
				const w4 b = plain (rows[2 * k + 1]);
				const w4 y = pick<0, 2, 4, 6> (a, b) + pick<1, 3, 5, 7> (a, b);
				rows[k] = lanes (pick<0, 2, 1, 3> (y, y));
			}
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
