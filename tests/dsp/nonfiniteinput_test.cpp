// Non-finite, overflowing and absurdly large input must neither leak into the output nor
// leave any state behind once the input is normal again.

#include "chainrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace BrakCompressorProVST::testing {
namespace {

void configure (ChainRig& rig, double inputGainDb, bool drive)
{
	// everything of the compressor at work: reduction, saturation, make-up
	rig.setCharacter (1);
	rig.settings.thresholdDb = -30.0;
	rig.settings.ratioIndex = 4;
	rig.settings.saturationPercent = 50.0;
	rig.settings.autoMakeup = true;
	rig.settings.inputGainDb = inputGainDb;
	// the drive stages' crossover and tone filters keep state of their own
	rig.settings.overdriveOn = drive;
	rig.settings.fuzzOn = drive;
	rig.settings.overdrivePercent = 30.0;
	rig.settings.fuzzPercent = 20.0;
}

constexpr float kMax = std::numeric_limits<float>::max ();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();
constexpr float kInf = std::numeric_limits<float>::infinity ();

struct Case
{
	const char* name;
	float bad;
	double inputGainDb;
	bool drive;
};

// Two chains set up alike for a case, and the signal both are fed: two different tones
// around -6 dBFS, for the given time.
struct Pair
{
	Pair (const Case& c, double seconds)
	{
		configure (reference, c.inputGainDb, c.drive);
		configure (hit, c.inputGainDb, c.drive);
		const auto n = static_cast<size_t> (reference.samples (seconds));
		inL.resize (n);
		inR.resize (n);
		for (size_t i = 0; i < n; ++i)
		{
			inL[i] = 0.5f * std::sin (0.07f * static_cast<float> (i));
			inR[i] = 0.5f * std::sin (0.03f * static_cast<float> (i));
		}
	}

	// The reference chain is fed the tones, the hit chain its own copy with bad samples.
	void run (const std::vector<float>& badL, const std::vector<float>& badR)
	{
		reference.run (inL, inR, referenceL, referenceR);
		hit.run (badL, badR, hitL, hitR);
	}

	ChainRig reference, hit;
	std::vector<float> inL, inR;
	std::vector<float> referenceL, referenceR, hitL, hitR;
};

TEST (NonFiniteInput, OutputStaysFiniteAndMatchesAFreshChainOnceSettled)
{
	const Case cases[] = {
	    {"NaN", kNaN, 0.0, false},
	    {"+infinity", kInf, 0.0, false},
	    {"-infinity", -kInf, 0.0, false},
	    // finite, but infinite after +24 dB of input gain
	    {"overflow at +24 dB", 3e38f, 24.0, false},
	    {"NaN through the drive", kNaN, 0.0, true},
	    // finite at the entry, but the crossover's states overflow on it
	    {"float maximum through the drive", kMax, 0.0, true},
	    {"float minimum through the drive", -kMax, 0.0, true},
	    {"1e31 through the drive at +24 dB", 1e31f, 24.0, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		// 4 s; the first block of the hit chain carries the bad value on single samples of
		// either channel and on both at once
		Pair pair (c, 4.0);
		std::vector<float> badL = pair.inL, badR = pair.inR;
		badL[3] = c.bad;
		badR[40] = c.bad;
		badL[90] = badR[90] = c.bad;
		badL[91] = badR[91] = c.bad;
		pair.run (badL, badR);

		const auto& hitL = pair.hitL;
		const auto& hitR = pair.hitR;
		const size_t n = hitL.size ();
		for (size_t i = 0; i < n; ++i)
		{
			ASSERT_TRUE (std::isfinite (hitL[i]) && std::isfinite (hitR[i])) << "sample " << i;
		}
		// The bad samples disturbed the envelope (0.1 s release) and the level trackers
		// (0.4 s) for a moment; after almost 4 s, 10 tracker time constants, what is left
		// is far below the single-precision rounding of samples of magnitude about 1.
		for (size_t i = n - 4800; i < n; ++i)
		{
			ASSERT_NEAR (hitL[i], pair.referenceL[i], 1e-6f) << "sample " << i;
			ASSERT_NEAR (hitR[i], pair.referenceR[i], 1e-6f) << "sample " << i;
		}
	}
}

// A long run of bad samples reaches every filter state (a run of samples near the float
// maximum once overflowed the drive section's crossover and left its output NaN for good).
// Whatever the bad value, the chain must do exactly what it does on silence in its place.
TEST (NonFiniteInput, ARunOfBadSamplesIsExactlySilence)
{
	const Case cases[] = {
	    {"NaN", kNaN, 0.0, true},
	    {"+infinity", kInf, 0.0, true},
	    {"float minimum, compressor only", -kMax, 0.0, false},
	    {"float minimum", -kMax, 0.0, true},
	    {"float maximum at +24 dB", kMax, 24.0, true},
	    {"1e31 at -24 dB", 1e31f, -24.0, true},
	    {"-1e31 at +24 dB", -1e31f, 24.0, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		// 1 s; the reference chain hears silence where the hit chain hears the bad value
		Pair pair (c, 1.0);
		std::vector<float> badL = pair.inL, badR = pair.inR;
		for (size_t i = 1000; i < 2000; ++i)
		{
			pair.inL[i] = pair.inR[i] = 0.f;
			badL[i] = badR[i] = c.bad;
		}
		pair.run (badL, badR);
		for (size_t i = 0; i < pair.hitL.size (); ++i)
		{
			ASSERT_EQ (pair.hitL[i], pair.referenceL[i]) << "sample " << i;
			ASSERT_EQ (pair.hitR[i], pair.referenceR[i]) << "sample " << i;
		}
	}
}

TEST (NonFiniteInput, ABadSampleCountsAsSilenceForTheMeters)
{
	ChainRig rig;
	const float bad[2] = {kNaN, -1e31f};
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
