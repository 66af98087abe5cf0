#pragma once

// The benchmarks' baseline: the signal chain written as the obvious scalar code, one
// sample at a time, each channel and each half-band branch on its own circular history,
// the C library's log10f, powf and tanhf, no vectors. It keeps the fast chain honest
// (both must agree to single precision) and is what the speed-ups are measured against.

#include "dsp/halfbandoversampler.h"
#include "dsp/oversampling.h"
#include "dsp/settings.h"
#include "support/directdrive.h"
#include "support/plaincompressor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace BrakCompressorProVST {
namespace Bench {


struct PlainBranch
{
	float coeffs[8] {};
	float history[2][8] {};
	int32_t writePos[2] {};
	int32_t tapCount = 0;

	float process (float x, int32_t c)
	{
		history[c][writePos[c]] = x;
		float y = 0.f;
		for (int32_t i = 0; i < tapCount; ++i)
			y += coeffs[i] * history[c][(writePos[c] - i + tapCount) % tapCount];
		writePos[c] = (writePos[c] + 1) % tapCount;
		return y;
	}
};

struct PlainHalfBand
{
	PlainBranch even, odd;
};

class PlainOversampler
{
public:
	explicit PlainOversampler (int32_t stages) : activeStages (stages)
	{
		float h[HalfBandOversampler::kTapCount];
		HalfBandOversampler::designTaps (h);
		for (PlainHalfBand* f : {&up[0], &up[1], &up[2], &up[3], &up[4], &down[0], &down[1],
		                         &down[2], &down[3], &down[4]})
		{
			f->even.tapCount = 8;
			f->odd.tapCount = 7;
			for (int i = 0; i < 8; ++i)
				f->even.coeffs[i] = h[2 * i];
			for (int i = 0; i < 7; ++i)
				f->odd.coeffs[i] = h[2 * i + 1];
		}
	}

	float process (float x, int32_t c, float drive, float (*shape) (float, float))
	{
		float a[32], b[32];
		a[0] = x;
		int32_t n = 1;
		for (int32_t s = 0; s < activeStages; ++s)
		{
			for (int32_t j = 0; j < n; ++j)
			{
				b[2 * j] = 2.f * up[s].even.process (a[j], c);
				b[2 * j + 1] = 2.f * up[s].odd.process (a[j], c);
			}
			n *= 2;
			std::copy (b, b + n, a);
		}
		for (int32_t j = 0; j < n; ++j)
			a[j] = shape (a[j], drive);
		for (int32_t s = activeStages - 1; s >= 0; --s)
		{
			for (int32_t j = 0; j < n; j += 2)
			{
				const float odd = down[s].odd.process (a[j], c);
				b[j / 2] = odd + down[s].even.process (a[j + 1], c);
			}
			n /= 2;
			std::copy (b, b + n, a);
		}
		return a[0];
	}

private:
	int32_t activeStages;
	PlainHalfBand up[5], down[5];
};

inline float plainOverdrive (float x, float b)
{
	const float u = x * b;
	const float v = u + 0.18f * u * std::fabs (u);
	return v >= 0.f ? std::tanh (v) : std::tanh (0.6f * v);
}
inline float plainDistortion (float x, float b)
{
	const float c = std::min (std::max (0.6f * x * b, -1.f), 1.f);
	return 0.75f * std::tanh (3.2f * std::tanh (x * b)) + 0.25f * c;
}
inline float plainFuzz (float x, float b)
{
	return std::tanh (4.5f * std::tanh (1.8f * x * b + 0.144f)) - 0.5673172f;
}

// The drive section the obvious way (left channel finished before the right) on the plain
// oversamplers and the C library's tangent.
struct PlainStages
{
	explicit PlainStages (int32_t stages)
	    : oversamplers {PlainOversampler (stages), PlainOversampler (stages),
	                    PlainOversampler (stages)}
	{
	}
	float operator() (int stage, float x, int32_t channel, float drive)
	{
		static constexpr float (*shapes[3]) (float, float) = {&plainOverdrive, &plainDistortion,
		                                                       &plainFuzz};
		return oversamplers[stage].process (x, channel, drive, shapes[stage]);
	}
	PlainOversampler oversamplers[3];
};

class PlainDrive : public Reference::DirectDrive<PlainStages>
{
public:
	PlainDrive (const Settings& s, int32_t stages, double sampleRate)
	    : Reference::DirectDrive<PlainStages> (PlainStages (stages))
	{
		prepare (s, sampleRate);
	}
};

// The whole signal chain the plain way: the plain compressor with the plain drive
// section between its saturation and its output stage, one sample after the other.
class PlainChain
{
public:
	PlainChain (const Settings& s, double sampleRate)
	    : settings (s), sampleRate (sampleRate),
	      drive (s, stagesForOversampleIndex (s.oversampleIndex), sampleRate)
	{
		compressor.updateEnvelopeCoefficients (s.attRelIndex, sampleRate);
		compressor.reset ();
	}

	void process (const float* inL, const float* inR, float* outL, float* outR, int32_t n)
	{
		compressor.prepareBlock (settings, sampleRate);
		drive.prepare (settings, sampleRate);
		for (int32_t i = 0; i < n; ++i)
		{
			const Reference::PlainCompressor::Input x = compressor.inputStage (inL[i], inR[i]);
			float yL = x.xL, yR = x.xR;
			compressor.compress (yL, yR, x.peak);
			drive.process (yL, yR, x.peak);
			compressor.outputStage (yL, yR);
			outL[i] = yL;
			outR[i] = yR;
		}
	}

private:
	Settings settings;
	double sampleRate;
	Reference::PlainCompressor compressor;
	PlainDrive drive;
};

} // namespace Bench
} // namespace BrakCompressorProVST
