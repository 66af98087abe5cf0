#pragma once

// The compressor's equations written the plain way: one sample at a time, the C library's
// log10f, powf and (unless a test asks for another) tanhf, no vectors. Every other step is
// rounded as the product rounds it, so the two differ only by the error of the fast
// logarithm, power and tangent. The model the tests hold the compressor against, and the
// benchmark's baseline.

#include "dsp/compressorcore.h"
#include "dsp/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace BrakCompressorProVST {
namespace Reference {

inline float libraryTanh (float x) { return std::tanh (x); }

// Tanh: the saturation's hyperbolic tangent.
template <float (*Tanh) (float)>
class BasicPlainCompressor
{
public:
	struct Input
	{
		float xL; // after input gain
		float xR;
		float peak;
	};

	void updateEnvelopeCoefficients (int32_t attRelIndex, double fs)
	{
		const int32_t c = std::clamp (attRelIndex, 0, kAttRelCount - 1);
		attack = static_cast<float> (
		    std::exp (-1.0 / (std::max (attackReleaseTable[c] * 0.001, 0.00001) * fs)));
		release = static_cast<float> (
		    std::exp (-1.0 / (std::max (attackReleaseTable[c + 2] * 0.001, 0.00001) * fs)));
		levelCoeff = static_cast<float> (std::exp (-2.5 / fs));
	}

	void reset ()
	{
		gainReductionDb = satLowL = satLowR = 0.f;
		inputLevelDb = outputLevelDb = -80.f;
	}

	void prepareBlock (const Settings& s, double fs)
	{
		inputGain = static_cast<float> (std::pow (10.0, s.inputGainDb * 0.05));
		thresholdDb = static_cast<float> (s.thresholdDb);
		ratio = static_cast<float> (ratioTable[std::clamp (s.ratioIndex, 0, kRatioCount - 1)]);
		outputGainDb = static_cast<float> (s.outputGainDb);
		depth = static_cast<float> (s.saturationPercent * 0.01);
		split = std::exp ((1.f / static_cast<float> (fs)) * -15707.964f);
		autoMakeup = s.autoMakeup;
	}

	// Input level tracking on the raw pair, then the input gain.
	Input inputStage (float uL, float uR)
	{
		const float dIn = levelDb (std::max (std::fabs (uL), std::fabs (uR)));
		inputLevelDb = (inputLevelDb - dIn) * levelCoeff + dIn;
		Input x {inputGain * uL, inputGain * uR, 0.f};
		x.peak = std::max (std::fabs (x.xL), std::fabs (x.xR));
		return x;
	}

	// Detection, gain computer, envelope, gain and saturation.
	void compress (float& yL, float& yR, float p)
	{
		const float d = levelDb (p);
		const float e = d > thresholdDb ? (d - thresholdDb) * (1.f - 1.f / ratio) : 0.f;
		const float c = e > gainReductionDb ? attack : release;
		gainReductionDb = (gainReductionDb - e) * c + e;
		const float g = std::pow (10.f, -0.05f * e - 0.05f * (gainReductionDb - e));
		yL *= g;
		yR *= g;
		const float s = std::min (gainReductionDb * 0.055555556f, 1.f) * depth;
		if (s > 0.0005f)
		{
			const float kHi = 1.f + 14.299999f * s, kLo = 1.f + 5.5f * s;
			satLowL = (1.f - split) * yL + split * satLowL;
			yL = yL + (0.75f * Tanh ((yL - satLowL) * kHi) +
			           0.75f * Tanh (satLowL * kLo) - yL) * s;
			satLowR = (1.f - split) * yR + split * satLowR;
			yR = yR + (0.75f * Tanh ((yR - satLowR) * kHi) +
			           0.75f * Tanh (satLowR * kLo) - yR) * s;
		}
	}

	// Output level tracking, make-up and output gain.
	void outputStage (float& yL, float& yR)
	{
		const float dOut = levelDb (std::max (std::fabs (yL), std::fabs (yR)));
		outputLevelDb = (outputLevelDb - dOut) * levelCoeff + dOut;
		const float m =
		    autoMakeup ? std::max (std::min (inputLevelDb - outputLevelDb, 24.f), -24.f) : 0.f;
		const float gain = std::pow (10.f, (m + outputGainDb) * 0.05f);
		yL *= gain;
		yR *= gain;
	}

	float getGainReductionDb () const { return gainReductionDb; }
	float getAttackCoeff () const { return attack; }
	float getReleaseCoeff () const { return release; }

private:
	static float levelDb (float magnitude)
	{
		return magnitude > 1e-9f ? 20.f * std::log10 (magnitude) : -180.f;
	}

	float attack = 0.f, release = 0.f, levelCoeff = 0.f;
	float inputGain = 1.f, thresholdDb = -20.f, ratio = 2.f, outputGainDb = 0.f;
	float depth = 0.f, split = 0.f;
	bool autoMakeup = false;
	float gainReductionDb = 0.f, satLowL = 0.f, satLowR = 0.f;
	float inputLevelDb = -80.f, outputLevelDb = -80.f;
};

using PlainCompressor = BasicPlainCompressor<libraryTanh>;

} // namespace Reference
} // namespace BrakCompressorProVST
