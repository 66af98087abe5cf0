/*
 * Raises a sample to a higher rate through a chain of factor-2 filters, shapes it there and
 * filters the result back down to one sample. Construction derives one set of taps and gives it to
 * both filters of each stage; later calls move only the histories and write positions. Samples of
 * a channel must therefore arrive in order, and clearing the histories starts a fresh signal.
 */
#include "halfbandoversampler.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

namespace {

// One interpolator step of one channel: both branches take x; the factor 2 restores the
// level lost by inserting a zero between samples.
void interpolate (HalfBandFilter& f, int32_t c, float x, float& even, float& odd)
{
	// The 8 newest samples form one unbroken run, so no wrap test is needed: at p = 3 the sample
	// goes to rows 3 and 11, and the loops walk from row 11 back to row 4.
	const int32_t p = f.writePos[c];
	f.history[p][2 * c] = f.history[p][2 * c + 1] = x;
	f.history[p + 8][2 * c] = f.history[p + 8][2 * c + 1] = x;
	const simd::f4* newest = f.history + p + 8;
	float sumEven = 0.f;
	for (int32_t i = 0; i < f.evenBranch.tapCount; ++i)
		sumEven += f.evenBranch.coeffs[i] * newest[-i][2 * c];
	float sumOdd = 0.f;
	for (int32_t i = 0; i < f.oddBranch.tapCount; ++i)
		sumOdd += f.oddBranch.coeffs[i] * newest[-i][2 * c + 1];
	f.writePos[c] = (p + 1) & 7;
	even = 2.f * sumEven;
	odd = 2.f * sumOdd;
}

// One decimator step of one channel: the odd branch takes a0, the even branch a1.
float decimate (HalfBandFilter& f, int32_t c, float a0, float a1)
{
	// a1 is the later sample, so it meets h[0] while a0 meets h[1]; swapping them would misalign
	// the filter.
	const int32_t p = f.writePos[c];
	f.history[p][2 * c] = f.history[p + 8][2 * c] = a0;
	f.history[p][2 * c + 1] = f.history[p + 8][2 * c + 1] = a1;
	const simd::f4* newest = f.history + p + 8;
	float sumOdd = 0.f;
	for (int32_t i = 0; i < f.oddBranch.tapCount; ++i)
		sumOdd += f.oddBranch.coeffs[i] * newest[-i][2 * c];
	float sumEven = 0.f;
	for (int32_t i = 0; i < f.evenBranch.tapCount; ++i)
		sumEven += f.evenBranch.coeffs[i] * newest[-i][2 * c + 1];
	f.writePos[c] = (p + 1) & 7;
	return sumOdd + sumEven;
}

void loadBranches (HalfBandFilter& f, const float h[HalfBandOversampler::kTapCount])
{
	f.evenBranch.tapCount = 8;
	f.oddBranch.tapCount = 7;
	for (int32_t i = 0; i < 8; ++i)
		f.evenBranch.coeffs[i] = h[2 * i];
	for (int32_t i = 0; i < 7; ++i)
		f.oddBranch.coeffs[i] = h[2 * i + 1];
}

} // namespace

void HalfBandOversampler::designTaps (float taps[kTapCount])
{
	// Hamming-windowed ideal half-band response over 15 taps:
	// h[k] = sin(a pi/2) / (pi a) x (0.54 - 0.46 cos(2 pi k / 14)), a = k - 7, h[7] = 0.5.
	double h[kTapCount];
	double sum = 0.0;
	for (int32_t k = 0; k < kTapCount; ++k)
	{
		const double a = k - 7;
		// Here a is 0 and the formula would divide zero by zero, so its limit 0.5 x (0.54 + 0.46)
		// is used. At the other odd k the sine vanishes but for rounding, which leaves the odd
		// branch almost a pure delay.
		if (k == 7)
			h[k] = 0.27 + 0.23;
		else
			h[k] = 0.17188733853924698 * std::sin (a * 1.5707963267948966) / a -
			       std::cos (0.4487989505128276 * k) * 0.14642254764454374 *
			           std::sin (a * 1.5707963267948966) / a;
		sum += h[k];
	}
	// the window leaves the sum a little below 1; unit sum passes DC unchanged
	for (int32_t k = 0; k < kTapCount; ++k)
		taps[k] = static_cast<float> (h[k] / sum);
}

HalfBandOversampler::HalfBandOversampler ()
{
	float h[kTapCount];
	designTaps (h);
	for (OversamplerStage& stage : stages)
	{
		loadBranches (stage.upFilter, h);
		loadBranches (stage.downFilter, h);
		for (int32_t i = 0; i < 8; ++i)
		{
			const float even = stage.upFilter.evenBranch.coeffs[i];
			const float odd = i < 7 ? stage.upFilter.oddBranch.coeffs[i] : 0.f;
			// doubling a tap is exact, so 2 x (sum of taps x samples) is unchanged
			stage.upFilter.laneTaps[i] = simd::f4 {2.f * even, 2.f * odd, 2.f * even, 2.f * odd};
			stage.downFilter.laneTaps[i] = simd::f4 {odd, even, odd, even};
		}
	}
	clearHistory ();
}

void HalfBandOversampler::clearHistory ()
{
	for (OversamplerStage& stage : stages)
	{
		for (HalfBandFilter* f : {&stage.upFilter, &stage.downFilter})
		{
			for (simd::f4& row : f->history)
				row = simd::splat (0.f);
			f->writePos[0] = f->writePos[1] = 0;
		}
	}
}

void HalfBandOversampler::setActiveStages (int32_t count)
{
	// The clamp keeps the count within the stage array and the 32-sample work buffers, since 2^5 =
	// 32. Histories stay as they are.
	activeStages.store (std::clamp (count, 0, kMaxStages), std::memory_order_relaxed);
}

float HalfBandOversampler::processSample (float x, int32_t channel, const ShaperCall& call) noexcept
{
	const int32_t c = channel == 0 ? 0 : 1;
	// Read once, so the way up and the way down agree even if the count changes meanwhile.
	const int32_t count = getActiveStages ();
	float bufferA[kMaxFactor];
	float bufferB[kMaxFactor];
	float* in = bufferA;
	float* out = bufferB;
	in[0] = x;
	int32_t n = 1;

	for (int32_t s = 0; s < count; ++s)
	{
		for (int32_t j = 0; j < n; ++j)
			interpolate (stages[s].upFilter, c, in[j], out[2 * j], out[2 * j + 1]);
		n *= 2;
		std::swap (in, out);
	}

	for (int32_t j = 0; j < n; ++j)
		in[j] = call.shape (in[j], call.drive);

	// Reverse order runs each decimator at the rate its interpolator produced: with two stages the
	// sample count goes 1, 2, 4, then 2, 1.
	for (int32_t s = count - 1; s >= 0; --s)
	{
		for (int32_t j = 0; j < n; j += 2)
			out[j / 2] = decimate (stages[s].downFilter, c, in[j], in[j + 1]);
		n /= 2;
		std::swap (in, out);
	}
	return in[0];
}

bool HalfBandOversampler::channelsInStep (int32_t count) const
{
	// The vector path uses channel 0's position for both channels, so a difference in any active
	// stage rules it out.
	for (int32_t s = 0; s < count; ++s)
	{
		if (stages[s].upFilter.writePos[0] != stages[s].upFilter.writePos[1] ||
		    stages[s].downFilter.writePos[0] != stages[s].downFilter.writePos[1])
			return false;
	}
	return true;
}

bool HalfBandOversampler::isHistoryClear () const
{
	for (const OversamplerStage& stage : stages)
	{
		for (const HalfBandFilter* f : {&stage.upFilter, &stage.downFilter})
		{
			if (f->writePos[0] != 0 || f->writePos[1] != 0)
				return false;
			for (const simd::f4& row : f->history)
			{
				for (int32_t lane = 0; lane < 4; ++lane)
				{
					// Negative zero passes as clear, while a NaN does not.
					if (row[lane] != 0.f)
						return false;
				}
			}
		}
	}
	return true;
}

} // namespace BrakCompressorProVST
