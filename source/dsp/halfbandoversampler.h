#pragma once

#include "halfbandfilter.h"
#include "halfbandphases.h"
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

	// Base-rate samples per run: longer calls are cut into runs of this length.
	static constexpr int32_t kRunLength = halfband::kRunLength;

	// Whether runs may take the wide-vector kernels (8 lanes) where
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
// kWideKernel: the same run as processRun on eight lanes.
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

} // namespace halfband

// A run of at most kRunLength samples (any number at 0 stages).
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
		halfband::runPhasesStereo<f4, Stages, Shaper> (stages, left, right, drive, count);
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
	const int32_t run = kRunLength;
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
