#pragma once

#include "simd4.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace BrakCompressorProVST {

// A waveshaper and its second argument, applied to every sample at the top rate.
using ShapeFunction = float (*) (float sample, float drive);
struct ShaperCall
{
	float drive = 1.f;
	ShapeFunction shape = nullptr;
};

// One branch of the 15-tap half-band filter: the even branch holds h[0], h[2], ..., h[14]
// (8 taps), the odd branch h[1], h[3], ..., h[13] (7 taps), newest-sample tap first.
struct PolyphaseBranch
{
	float coeffs[8] {};
	int32_t tapCount = 0;
};

// Both branches of one half-band filter with their per-channel histories.
//
// The two branches always step together: the interpolator feeds both the same sample, the
// decimator feeds the odd branch one sample and the even branch the next, once per output.
// So each time step is kept as one row of four lanes [channel 0 first input, channel 0
// second input, channel 1 first, channel 1 second]: the interpolator's rows are [x, x] per
// channel, the decimator's [A[j], A[j+1]]. The history holds the 7 rows before the next
// input, oldest first; with the new row they are the 8 samples the even branch needs (the
// odd branch reads the newest 7). Laid out this way both channels, and at once all the
// inputs of a stage, are filtered in plain vector passes.
struct HalfBandFilter
{
	PolyphaseBranch evenBranch;
	PolyphaseBranch oddBranch;
	simd::f4 history[7] {};
	// The branch taps per lane of a row, newest first (the odd branch's missing eighth tap
	// is 0); the interpolator's include its factor 2.
	simd::f4 laneTaps[8] {};
};

// One factor-2 step: interpolator on the way up, decimator on the way down.
struct OversamplerStage
{
	HalfBandFilter upFilter;
	HalfBandFilter downFilter;
};

// Runs a waveshaper at 2^activeStages times the base rate, one base-rate sample in and one
// out: a cascade of polyphase half-band interpolators up, the shaper at the top rate, the
// mirror cascade of decimators down. The same fixed 15-tap filter serves every stage; its
// group delay (13 x (1 - 2^-stages) base-rate samples) is not compensated. Each channel
// (0 left, 1 right) has its own histories, so the two never mix.
class HalfBandOversampler
{
public:
	static constexpr int32_t kMaxStages = 5;
	static constexpr int32_t kMaxFactor = 1 << kMaxStages; // samples per channel at the top
	static constexpr int32_t kTapCount = 15;

	HalfBandOversampler ();

	// The filter, designed in double precision and normalised to unit sum.
	static void designTaps (float taps[kTapCount]);

	// Zeroes every history of all five stages, active or not.
	void clearHistory ();

	// 0 to 5; written by the main thread (a state restore) while the audio thread may be
	// processing, so it is an atomic read whole at the start of every call.
	void setActiveStages (int32_t stages);
	int32_t getActiveStages () const { return activeStages.load (std::memory_order_relaxed); }

	// One sample of one channel, the direct way: each branch on its own (its tap products
	// summed pairwise, in the order the vector paths use), the shaper called through its
	// function pointer. Work buffers of 32 samples.
	float processSample (float x, int32_t channel, const ShaperCall& call) noexcept;

	// Both channels of one sample at once, with the same arithmetic per channel as
	// processSample (the channels' states never mix, so doing them together changes
	// nothing). Shaper supplies apply (f4 samples, f4 drive) and scalar (float, float).
	template <typename Shaper>
	void processStereo (float& left, float& right, float drive) noexcept
	{
		processStereoBlock<Shaper> (&left, &right, &drive, 1);
	}

	// A run of samples of both channels in place, each with its own drive: the same as
	// processStereo on each in turn. Every stage filters all the samples of the run in one
	// pass, which keeps the vector units busy instead of waiting on one sample's chain.
	template <typename Shaper>
	void processStereoBlock (float* left, float* right, const float* drive, int32_t count) noexcept;

	// Rows of the run buffers: 1024 samples of each channel at the top rate, so a run
	// takes 32 base-rate samples at 32X and 256 at 4X (fewer calls, each with its fixed
	// cost of loading and storing the filters' histories).
	static constexpr int32_t kRunRows = 512;

	// Whether runs may take the wide-vector kernels (8 lanes, two rows at a time) where
	// the build has them and the CPU can run them. They give the same results bit for bit;
	// the switch lets tests and benchmarks compare both. On by default; process-wide.
	static void allowWideVectors (bool allowed);
	static bool usesWideVectors ();

	// For inspection by tests: every history value is zero.
	bool isHistoryClear () const;
	const OversamplerStage& getStage (int32_t index) const { return stages[index]; }

private:
	template <int32_t Stages, typename Shaper>
	void processRun (float* left, float* right, const float* drive, int32_t count) noexcept;

	OversamplerStage stages[kMaxStages];
	std::atomic<int32_t> activeStages {2};
};

namespace halfband {

// The wide kernels, built in their own unit with AVX2 enabled, for the shapers that declare
// kWideKernel: the same run as processRun with two rows per vector.
template <typename Shaper>
void processRunWide (OversamplerStage* stages, int32_t stageCount, float* left, float* right,
                     const float* drive, int32_t count) noexcept;
bool wideVectorsUsable () noexcept;

template <typename S, typename = void>
struct HasWideKernel : std::false_type
{
};
template <typename S>
struct HasWideKernel<S, std::void_t<decltype (S::kWideKernel)>>
    : std::bool_constant<S::kWideKernel>
{
};

// One filter over a run of rows: z holds the 7 history rows and then n new rows, oldest
// first; out[j] = sum over i of taps[i] x z[j + 7 - i]. The products are summed as a tree
// of pairs, which shortens the chain of dependent additions; the direct path sums in the
// same order, so both agree bit for bit. Afterwards the last 7 rows become the history.
inline void filterRows (HalfBandFilter& f, simd::f4* z, int32_t n, simd::f4* out) noexcept
{
	using simd::f4;
	const f4 t0 = f.laneTaps[0], t1 = f.laneTaps[1], t2 = f.laneTaps[2], t3 = f.laneTaps[3];
	const f4 t4 = f.laneTaps[4], t5 = f.laneTaps[5], t6 = f.laneTaps[6], t7 = f.laneTaps[7];
	for (int32_t j = 0; j < n; ++j)
	{
		const f4* x = z + j + 7;
		out[j] = ((t0 * x[0] + t1 * x[-1]) + (t2 * x[-2] + t3 * x[-3])) +
		         ((t4 * x[-4] + t5 * x[-5]) + (t6 * x[-6] + t7 * x[-7]));
	}
	for (int32_t i = 0; i < 7; ++i)
		f.history[i] = z[n + i];
}

} // namespace halfband

// A run of at most kRunRows >> (Stages - 1) samples (all of them at 0 stages).
template <int32_t Stages, typename Shaper>
void HalfBandOversampler::processRun (float* left, float* right, const float* drive,
                                      int32_t count) noexcept
{
	using namespace simd;
	if constexpr (Stages == 0)
	{
		// two samples of both channels per vector
		int32_t i = 0;
		for (; i + 1 < count; i += 2)
		{
			const f4 y = Shaper::apply (f4 {left[i], right[i], left[i + 1], right[i + 1]},
			                            f4 {drive[i], drive[i], drive[i + 1], drive[i + 1]});
			left[i] = y[0];
			right[i] = y[1];
			left[i + 1] = y[2];
			right[i + 1] = y[3];
		}
		if (i < count)
		{
			const f4 y = Shaper::apply (f4 {left[i], right[i], 0.f, 0.f}, splat (drive[i]));
			left[i] = y[0];
			right[i] = y[1];
		}
	}
	else
	{
		// Rows [L[2m], L[2m+1], R[2m], R[2m+1]]; after stage s the rows i 2^s to
		// (i + 1) 2^s - 1 come from base-rate sample i. z adds a filter's 7 history rows.
		f4 rows[kRunRows];
		f4 z[7 + kRunRows];

		// up: each interpolator step turns an input row [x, x] per channel into the output
		// pair [2 even(x), 2 odd(x)] per channel
		for (int32_t s = 0; s < Stages; ++s)
		{
			HalfBandFilter& f = stages[s].upFilter;
			const int32_t n = count << s; // input samples per channel
			for (int32_t i = 0; i < 7; ++i)
				z[i] = f.history[i];
			if (s == 0)
			{
				for (int32_t i = 0; i < count; ++i)
					z[7 + i] = f4 {left[i], left[i], right[i], right[i]};
			}
			else
			{
				for (int32_t m = 0; m < n / 2; ++m)
				{
					z[7 + 2 * m] = shuffle<0, 0, 2, 2> (rows[m]);
					z[8 + 2 * m] = shuffle<1, 1, 3, 3> (rows[m]);
				}
			}
			halfband::filterRows (f, z, n, rows);
		}

		// shape at the top rate, each sample's rows with its drive
		constexpr int32_t rowsPerSample = 1 << (Stages - 1);
		for (int32_t i = 0; i < count; ++i)
		{
			const f4 d = splat (drive[i]);
			for (int32_t m = i * rowsPerSample; m < (i + 1) * rowsPerSample; ++m)
				rows[m] = Shaper::apply (rows[m], d);
		}

		// down: a decimator step takes the pair [A[j], A[j+1]] per channel and returns
		// [odd(A[j]), even(A[j+1])] per channel, whose sum is the output sample
		for (int32_t s = Stages - 1; s >= 0; --s)
		{
			HalfBandFilter& f = stages[s].downFilter;
			const int32_t n = count << s; // input pairs per channel
			for (int32_t i = 0; i < 7; ++i)
				z[i] = f.history[i];
			for (int32_t m = 0; m < n; ++m)
				z[7 + m] = rows[m];
			halfband::filterRows (f, z, n, rows);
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
					// [yL0, yR0, yL1, yR1], then back to the row layout [yL0, yL1, yR0, yR1]
					const f4 a = rows[2 * k];
					const f4 b = rows[2 * k + 1];
					const f4 y = shuffle<0, 2, 4, 6> (a, b) + shuffle<1, 3, 5, 7> (a, b);
					rows[k] = shuffle<0, 2, 1, 3> (y);
				}
			}
		}
	}
}

template <typename Shaper>
void HalfBandOversampler::processStereoBlock (float* left, float* right, const float* drive,
                                              int32_t count) noexcept
{
	const int32_t stageCount = getActiveStages ();
	if (stageCount == 0)
	{
		processRun<0, Shaper> (left, right, drive, count);
		return;
	}
	const int32_t run = kRunRows >> (stageCount - 1);
#if BRAK_WIDE_KERNELS
	if constexpr (halfband::HasWideKernel<Shaper>::value)
	{
		if (halfband::wideVectorsUsable ())
		{
			for (int32_t start = 0; start < count; start += run)
			{
				const int32_t n = count - start < run ? count - start : run;
				halfband::processRunWide<Shaper> (stages, stageCount, left + start,
				                                  right + start, drive + start, n);
			}
			return;
		}
	}
#endif
	for (int32_t start = 0; start < count; start += run)
	{
		const int32_t n = count - start < run ? count - start : run;
		float* l = left + start;
		float* r = right + start;
		const float* d = drive + start;
		switch (stageCount)
		{
			case 1: processRun<1, Shaper> (l, r, d, n); break;
			case 2: processRun<2, Shaper> (l, r, d, n); break;
			case 3: processRun<3, Shaper> (l, r, d, n); break;
			case 4: processRun<4, Shaper> (l, r, d, n); break;
			default: processRun<5, Shaper> (l, r, d, n); break;
		}
	}
}

} // namespace BrakCompressorProVST
