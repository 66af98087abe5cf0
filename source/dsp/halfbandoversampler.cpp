#include "halfbandoversampler.h"

#include "widekernels.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

namespace {

// The branch sum over the 8 newest samples v (newest first), as a tree of pairs: the same
// order as the vector path's. A 7-tap branch has c[7] = 0.
float branchSum (const float c[8], const float v[8])
{
	return ((c[0] * v[0] + c[1] * v[1]) + (c[2] * v[2] + c[3] * v[3])) +
	       ((c[4] * v[4] + c[5] * v[5]) + (c[6] * v[6] + c[7] * v[7]));
}

struct Taps
{
	float c[8] {};
	explicit Taps (const PolyphaseBranch& b)
	{
		for (int32_t i = 0; i < b.tapCount; ++i)
			c[i] = b.coeffs[i];
	}
};

// The 8 newest samples of one lane, newest first: the new one and the history.
void newestFirst (const HalfBandFilter& f, int32_t lane, float x, float v[8])
{
	v[0] = x;
	for (int32_t i = 1; i < 8; ++i)
		v[i] = f.history[7 - i][lane];
}

void push (HalfBandFilter& f, int32_t lane, float x)
{
	for (int32_t r = 0; r < 6; ++r)
		f.history[r][lane] = f.history[r + 1][lane];
	f.history[6][lane] = x;
}

// One interpolator step of one channel: both branches take x; the factor 2 restores the
// level lost by inserting a zero between samples.
void interpolate (HalfBandFilter& f, int32_t c, float x, float& even, float& odd)
{
	float v[8];
	newestFirst (f, 2 * c, x, v);
	even = 2.f * branchSum (Taps (f.evenBranch).c, v);
	odd = 2.f * branchSum (Taps (f.oddBranch).c, v);
	push (f, 2 * c, x);
	push (f, 2 * c + 1, x);
}

// One decimator step of one channel: the odd branch takes a0, the even branch a1.
float decimate (HalfBandFilter& f, int32_t c, float a0, float a1)
{
	float v0[8];
	float v1[8];
	newestFirst (f, 2 * c, a0, v0);
	newestFirst (f, 2 * c + 1, a1, v1);
	const float odd = branchSum (Taps (f.oddBranch).c, v0);
	const float even = branchSum (Taps (f.evenBranch).c, v1);
	push (f, 2 * c, a0);
	push (f, 2 * c + 1, a1);
	return odd + even;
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

namespace halfband {

bool wideVectorsUsable () noexcept { return wideKernelsUsable (); }

} // namespace halfband

void HalfBandOversampler::allowWideVectors (bool allowed) { allowWideKernels (allowed); }

bool HalfBandOversampler::usesWideVectors () { return wideKernelsUsable (); }

void HalfBandOversampler::designTaps (float taps[kTapCount])
{
	// Hamming-windowed ideal half-band response over 15 taps:
	// h[k] = sin(a pi/2) / (pi a) x (0.54 - 0.46 cos(2 pi k / 14)), a = k - 7, h[7] = 0.5.
	double h[kTapCount];
	double sum = 0.0;
	for (int32_t k = 0; k < kTapCount; ++k)
	{
		const double a = k - 7;
		if (k == 7)
			h[k] = 0.27 + 0.23;
		else if (k % 2 == 1)
			h[k] = 0.0; // sin(a pi/2) of an even a: exactly zero, not double's 1e-17 near it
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
		// doubling a tap is exact, so 2 x (sum of taps x samples) is unchanged
		for (int32_t i = 0; i < 8; ++i)
		{
			stage.upFilter.runTaps[i] = 2.f * h[2 * i];
			stage.downFilter.runTaps[i] = h[2 * i];
		}
		stage.upFilter.runCentre = 2.f * h[7];
		stage.downFilter.runCentre = h[7];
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
		}
	}
}

void HalfBandOversampler::setActiveStages (int32_t count)
{
	activeStages.store (std::clamp (count, 0, kMaxStages), std::memory_order_relaxed);
}

float HalfBandOversampler::processSample (float x, int32_t channel, const ShaperCall& call) noexcept
{
	const int32_t c = channel == 0 ? 0 : 1;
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

	for (int32_t s = count - 1; s >= 0; --s)
	{
		for (int32_t j = 0; j < n; j += 2)
			out[j / 2] = decimate (stages[s].downFilter, c, in[j], in[j + 1]);
		n /= 2;
		std::swap (in, out);
	}
	return in[0];
}

bool HalfBandOversampler::isHistoryClear () const
{
	for (const OversamplerStage& stage : stages)
	{
		for (const HalfBandFilter* f : {&stage.upFilter, &stage.downFilter})
		{
			for (const simd::f4& row : f->history)
			{
				for (int32_t lane = 0; lane < 4; ++lane)
				{
					if (row[lane] != 0.f)
						return false;
				}
			}
		}
	}
	return true;
}

} // namespace BrakCompressorProVST
