#pragma once

#include "simd4.h"

#include <atomic>
#include <cstdint>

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
// So they share one write position per channel, and each time step is kept as one row of
// four lanes [channel 0 odd-or-even input, channel 0 other input, channel 1 ..., ...]:
// the interpolator's rows are [x, x] per channel, the decimator's [A[j], A[j+1]]. A channel
// needs its 8 newest rows (the odd branch reads 7 of them); every row is written twice,
// at writePos and writePos + 8, so the 8 newest always lie together at writePos + 1 to
// writePos + 8 and both channels can be filtered in one vector pass.
struct HalfBandFilter
{
	PolyphaseBranch evenBranch;
	PolyphaseBranch oddBranch;
	simd::f4 history[16] {};
	int32_t writePos[2] {};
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

	// Zeroes every history and write position of all five stages, active or not.
	void clearHistory ();

	// 0 to 5; written by the main thread (a state restore) while the audio thread may be
	// processing, so it is an atomic read whole at the start of every call.
	void setActiveStages (int32_t stages);
	int32_t getActiveStages () const { return activeStages.load (std::memory_order_relaxed); }

	// One sample of one channel, the direct way: each branch on its own, summed in tap
	// order, the shaper called through its function pointer.
	float processSample (float x, int32_t channel, const ShaperCall& call) noexcept;

	// Both channels of one sample at once, with the same arithmetic per channel as
	// processSample (the channels' states never mix, so doing them together changes
	// nothing). Shaper supplies apply (f4 samples, f4 drive) and scalar (float, float).
	template <typename Shaper>
	void processStereo (float& left, float& right, float drive) noexcept;

	// For inspection by tests: every history value and write position is zero.
	bool isHistoryClear () const;
	const OversamplerStage& getStage (int32_t index) const { return stages[index]; }

private:
	template <int32_t Stages, typename Shaper>
	void processStereoStages (float& left, float& right, float drive) noexcept;
	bool channelsInStep (int32_t count) const;

	OversamplerStage stages[kMaxStages];
	std::atomic<int32_t> activeStages {2};
};

namespace halfband {

// One time step of a filter for both channels: stores the row and returns, per lane, the
// branch sum over the 8 newest rows in tap order.
inline simd::f4 filterStep (HalfBandFilter& f, int32_t pos, simd::f4 row) noexcept
{
	f.history[pos] = row;
	f.history[pos + 8] = row;
	const simd::f4* newest = f.history + pos + 8;
	simd::f4 acc = f.laneTaps[0] * row;
	for (int32_t i = 1; i < 8; ++i)
		acc += f.laneTaps[i] * newest[-i];
	return acc;
}

} // namespace halfband

template <int32_t Stages, typename Shaper>
void HalfBandOversampler::processStereoStages (float& left, float& right, float drive) noexcept
{
	using namespace simd;
	const f4 d = splat (drive);
	if constexpr (Stages == 0)
	{
		const f4 y = Shaper::apply (f4 {left, right, 0.f, 0.f}, d);
		left = y[0];
		right = y[1];
	}
	else
	{
		// Work buffers of rows [L[2m], L[2m+1], R[2m], R[2m+1]]: 16 rows hold 32 samples of
		// each channel, the most that five stages produce.
		f4 bufferA[kMaxFactor / 2];
		f4 bufferB[kMaxFactor / 2];
		f4* in = bufferA;
		f4* out = bufferB;

		// up: stage 0 takes the base-rate pair; each interpolator step turns one input row
		// [x, x] per channel into the output pair [2 even(x), 2 odd(x)] per channel
		{
			HalfBandFilter& f = stages[0].upFilter;
			in[0] = halfband::filterStep (f, f.writePos[0], f4 {left, left, right, right});
			f.writePos[0] = f.writePos[1] = (f.writePos[0] + 1) & 7;
		}
		for (int32_t s = 1; s < Stages; ++s)
		{
			HalfBandFilter& f = stages[s].upFilter;
			int32_t p = f.writePos[0];
			const int32_t rows = 1 << (s - 1);
			for (int32_t m = 0; m < rows; ++m)
			{
				out[2 * m] = halfband::filterStep (f, p, shuffle<0, 0, 2, 2> (in[m]));
				p = (p + 1) & 7;
				out[2 * m + 1] = halfband::filterStep (f, p, shuffle<1, 1, 3, 3> (in[m]));
				p = (p + 1) & 7;
			}
			f.writePos[0] = f.writePos[1] = p;
			f4* t = in;
			in = out;
			out = t;
		}

		// shape at the top rate
		constexpr int32_t topRows = 1 << (Stages - 1);
		for (int32_t m = 0; m < topRows; ++m)
			in[m] = Shaper::apply (in[m], d);

		// down: a decimator step takes the pair [A[j], A[j+1]] per channel and returns
		// [odd(A[j]), even(A[j+1])] per channel, whose sum is the output sample
		for (int32_t s = Stages - 1; s >= 1; --s)
		{
			HalfBandFilter& f = stages[s].downFilter;
			int32_t p = f.writePos[0];
			const int32_t rows = 1 << (s - 1);
			for (int32_t k = 0; k < rows; ++k)
			{
				const f4 s0 = halfband::filterStep (f, p, in[2 * k]);
				p = (p + 1) & 7;
				const f4 s1 = halfband::filterStep (f, p, in[2 * k + 1]);
				p = (p + 1) & 7;
				// [yL0, yR0, yL1, yR1], then back to the row layout [yL0, yL1, yR0, yR1]
				const f4 y = shuffle<0, 2, 4, 6> (s0, s1) + shuffle<1, 3, 5, 7> (s0, s1);
				out[k] = shuffle<0, 2, 1, 3> (y);
			}
			f.writePos[0] = f.writePos[1] = p;
			f4* t = in;
			in = out;
			out = t;
		}
		{
			HalfBandFilter& f = stages[0].downFilter;
			const f4 y = halfband::filterStep (f, f.writePos[0], in[0]);
			f.writePos[0] = f.writePos[1] = (f.writePos[0] + 1) & 7;
			left = y[0] + y[1];
			right = y[2] + y[3];
		}
	}
}

template <typename Shaper>
void HalfBandOversampler::processStereo (float& left, float& right, float drive) noexcept
{
	const int32_t count = getActiveStages ();
	// Single-channel calls may have left the channels at different write positions; then
	// each channel takes the direct path on its own.
	if (!channelsInStep (count))
	{
		const ShaperCall call {drive, &Shaper::scalar};
		left = processSample (left, 0, call);
		right = processSample (right, 1, call);
		return;
	}
	switch (count)
	{
		case 0: processStereoStages<0, Shaper> (left, right, drive); break;
		case 1: processStereoStages<1, Shaper> (left, right, drive); break;
		case 2: processStereoStages<2, Shaper> (left, right, drive); break;
		case 3: processStereoStages<3, Shaper> (left, right, drive); break;
		case 4: processStereoStages<4, Shaper> (left, right, drive); break;
		default: processStereoStages<5, Shaper> (left, right, drive); break;
	}
}

} // namespace BrakCompressorProVST
