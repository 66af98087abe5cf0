#pragma once

// The drive section written the direct way, one sample after the other and the left
// channel of each stage finished before the right: the model that the tests hold the fast
// section against, and, with plain oversamplers, the benchmark's baseline.

#include "dsp/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace BrakCompressorProVST {
namespace Reference {

// StageShaper: a callable float (int stage, float x, int32_t channel, float drive) that
// runs x through the oversampler of stage 0 (overdrive), 1 (distortion) or 2 (fuzz) with
// that stage's shaping function at the given drive.
template <typename StageShaper>
class DirectDrive
{
public:
	explicit DirectDrive (StageShaper shaper) : shaper (std::move (shaper)) {}

	StageShaper& stages () { return shaper; }

	void prepare (const Settings& s, double fs)
	{
		settings = s;
		const float r = 1.f / static_cast<float> (fs);
		ad = std::exp (static_cast<float> (s.driveFilterHz) * -6.2831855f * r);
		ao = std::exp (r * -13823.008f);
		at = std::exp (r * -11309.733f);
		amount[0] = static_cast<float> (s.overdrivePercent * 0.01);
		amount[1] = static_cast<float> (s.distortionPercent * 0.01);
		amount[2] = static_cast<float> (s.fuzzPercent * 0.01);
		depth = 0.f;
	}

	void process (float& yL, float& yR, float p)
	{
		if (!settings.overdriveOn && !settings.distortionOn && !settings.fuzzOn)
			return;
		float* y[2] = {&yL, &yR};
		const float w = std::min (p * 2.857143f, 1.f);
		// two-pole split: the stages see only what lies above the crossover
		float low[2];
		for (int c = 0; c < 2; ++c)
		{
			low1[c] = ad * low1[c] + (1.f - ad) * *y[c];
			low2[c] = (1.f - ad) * low1[c] + ad * low2[c];
			low[c] = low2[c];
			*y[c] = *y[c] - low[c];
		}
		float f = 0.f, g = 0.f, h = 0.f;
		if (settings.overdriveOn)
		{
			f = w * amount[0];
			for (int c = 0; c < 2; ++c)
			{
				if (f > 0.0005f)
					*y[c] = (shaper (0, *y[c], c, 1.f + 15.f * f) - *y[c]) * f + *y[c];
				odTone[c] = (1.f - ao) * *y[c] + ao * odTone[c];
				*y[c] = (odTone[c] - *y[c]) * f * 0.5f + *y[c];
			}
		}
		if (settings.distortionOn)
		{
			g = w * amount[1];
			for (int c = 0; c < 2; ++c)
			{
				if (g > 0.0005f)
					*y[c] = (shaper (1, *y[c], c, 1.f + 26.f * g) - *y[c]) * g + *y[c];
				distTone[c] = at * distTone[c] + (1.f - at) * *y[c];
				*y[c] = (*y[c] - distTone[c]) * g * 0.6f + *y[c];
			}
		}
		if (settings.fuzzOn)
		{
			const float gate = p <= 0.02f ? 0.f : p < 0.09f ? (p - 0.02f) * 14.285712f : 1.f;
			h = gate * w * amount[2];
			if (h > 0.0005f)
			{
				for (int c = 0; c < 2; ++c)
					*y[c] = (shaper (2, *y[c], c, 1.f + 50.f * h) - *y[c]) * h + *y[c];
			}
		}
		for (int c = 0; c < 2; ++c)
			*y[c] = *y[c] + low[c];
		depth = std::max (depth, std::max (f, std::max (g, h)));
	}

	float depth = 0.f; // largest stage depth since prepare

private:
	StageShaper shaper;
	Settings settings;
	float ad = 0.f, ao = 0.f, at = 0.f;
	float amount[3] = {};
	float low1[2] = {}, low2[2] = {}, odTone[2] = {}, distTone[2] = {};
};

} // namespace Reference
} // namespace BrakCompressorProVST
