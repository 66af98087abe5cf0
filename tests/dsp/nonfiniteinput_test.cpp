// Non-finite and overflowing input must neither leak into the output nor leave any state
// behind once the input is normal again.

#include "chainrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace BrakCompressorProVST::testing {
namespace {

void configure (ChainRig& rig, double inputGainDb)
{
	// everything of the compressor at work: reduction, saturation, make-up
	rig.setCharacter (1);
	rig.settings.thresholdDb = -30.0;
	rig.settings.ratioIndex = 4;
	rig.settings.saturationPercent = 50.0;
	rig.settings.autoMakeup = true;
	rig.settings.inputGainDb = inputGainDb;
}

TEST (NonFiniteInput, OutputStaysFiniteAndMatchesAFreshChainOnceSettled)
{
	struct Case
	{
		const char* name;
		float bad;
		double inputGainDb;
	};
	const Case cases[] = {
	    {"NaN", std::numeric_limits<float>::quiet_NaN (), 0.0},
	    {"+infinity", std::numeric_limits<float>::infinity (), 0.0},
	    {"-infinity", -std::numeric_limits<float>::infinity (), 0.0},
	    // finite, but infinite after +24 dB of input gain
	    {"overflow at +24 dB", 3e38f, 24.0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		ChainRig fresh;
		ChainRig hit;
		configure (fresh, c.inputGainDb);
		configure (hit, c.inputGainDb);

		// 4 s of two different tones around -6 dBFS; the first block of the hit chain
		// carries the bad value on single samples of either channel and on both at once
		const auto n = static_cast<size_t> (fresh.samples (4.0));
		std::vector<float> inL (n), inR (n);
		for (size_t i = 0; i < n; ++i)
		{
			inL[i] = 0.5f * std::sin (0.07f * static_cast<float> (i));
			inR[i] = 0.5f * std::sin (0.03f * static_cast<float> (i));
		}
		std::vector<float> badL = inL, badR = inR;
		badL[3] = c.bad;
		badR[40] = c.bad;
		badL[90] = badR[90] = c.bad;
		badL[91] = badR[91] = c.bad;

		std::vector<float> freshL, freshR, hitL, hitR;
		fresh.run (inL, inR, freshL, freshR);
		hit.run (badL, badR, hitL, hitR);

		for (size_t i = 0; i < n; ++i)
		{
			ASSERT_TRUE (std::isfinite (hitL[i]) && std::isfinite (hitR[i])) << "sample " << i;
		}
		// The bad samples disturbed the envelope (0.1 s release) and the level trackers
		// (0.4 s) for a moment; after almost 4 s, 10 tracker time constants, what is left
		// is far below the single-precision rounding of samples of magnitude about 1.
		for (size_t i = n - 4800; i < n; ++i)
		{
			ASSERT_NEAR (hitL[i], freshL[i], 1e-6f) << "sample " << i;
			ASSERT_NEAR (hitR[i], freshR[i], 1e-6f) << "sample " << i;
		}
	}
}

TEST (NonFiniteInput, ABadSampleCountsAsSilenceForTheMeters)
{
	ChainRig rig;
	const float bad[2] = {std::numeric_limits<float>::quiet_NaN (),
	                      std::numeric_limits<float>::infinity ()};
	float outL[1], outR[1];
	BlockMeters meters;
	rig.chain.process (rig.settings, bad, bad + 1, outL, outR, 1, meters);
	EXPECT_EQ (meters.inputPeakL, 0.f);
	EXPECT_EQ (meters.inputPeakR, 0.f);
	EXPECT_EQ (outL[0], 0.f);
	EXPECT_EQ (outR[0], 0.f);
}

} // namespace
} // namespace BrakCompressorProVST::testing
