#pragma once

// A signal chain with its settings, fed from test signals in host-sized blocks.

#include "dsp/signalchain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace BrakCompressorProVST::testing {

inline float dbToMagnitude (double db) { return static_cast<float> (std::pow (10.0, db / 20.0)); }
inline double magnitudeToDb (double magnitude) { return 20.0 * std::log10 (magnitude); }

struct ChainRig
{
	static constexpr int32_t kBlock = 128;

	SignalChain chain;
	Settings settings;

	explicit ChainRig (double sampleRate = 48000.0)
	{
		// plain compressor: no saturation so that the output is the input times the gain
		settings.saturationPercent = 0.0;
		chain.setSampleRate (sampleRate);
		chain.updateEnvelopeCoefficients (settings.attRelIndex);
		chain.reset ();
	}

	void setCharacter (int32_t attRelIndex)
	{
		settings.attRelIndex = attRelIndex;
		chain.updateEnvelopeCoefficients (attRelIndex);
	}

	int32_t samples (double seconds) const
	{
		return static_cast<int32_t> (std::lround (seconds * chain.getSampleRate ()));
	}

	// Runs both channels through the chain; the outputs replace nothing in the inputs.
	void run (const std::vector<float>& inL, const std::vector<float>& inR,
	          std::vector<float>& outL, std::vector<float>& outR)
	{
		outL.assign (inL.size (), 0.f);
		outR.assign (inR.size (), 0.f);
		const auto total = static_cast<int32_t> (inL.size ());
		for (int32_t start = 0; start < total; start += kBlock)
		{
			const int32_t n = std::min (kBlock, total - start);
			BlockMeters meters;
			chain.process (settings, inL.data () + start, inR.data () + start,
			               outL.data () + start, outR.data () + start, n, meters);
		}
	}

	// The same signal on both channels; returns the left output.
	std::vector<float> run (const std::vector<float>& in)
	{
		std::vector<float> outL, outR;
		run (in, in, outL, outR);
		return outL;
	}

	// A constant magnitude (DC) for the given time: the peak detector sees one level.
	std::vector<float> runConstant (float magnitude, double seconds)
	{
		return run (std::vector<float> (static_cast<size_t> (samples (seconds)), magnitude));
	}

	float gainReductionDb () const { return chain.getCompressor ().getGainReductionDb (); }
};

} // namespace BrakCompressorProVST::testing
