// The compressor measured through the signal chain: the static curve, the envelope
// times, stereo linking, make-up and the saturation depth. Drive stages stay off.

#include "chainrig.h"

#include "dsp/compressorcore.h"
#include "support/plaincompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace BrakCompressorProVST::testing {
namespace {

// The tolerance for settled reductions and levels.
constexpr double kDbTolerance = 0.01;

double settledReductionDb (ChainRig& rig, float magnitude, double seconds)
{
	const std::vector<float> out = rig.runConstant (magnitude, seconds);
	return -magnitudeToDb (out.back () / magnitude);
}

TEST (CompressorCoefficients, BothCharactersAtTwoSampleRates)
{
	struct Case
	{
		double fs;
		int32_t character;
		double attack; // exp(-1 / (t_a fs))
		double release;
	};
	const Case cases[] = {
	    {44100.0, 0, std::exp (-100.0 / 44100.0), std::exp (-2.0 / 44100.0)},
	    {44100.0, 1, std::exp (-1.0 / (0.0003 * 44100.0)), std::exp (-10.0 / 44100.0)},
	    {96000.0, 0, std::exp (-100.0 / 96000.0), std::exp (-2.0 / 96000.0)},
	    {96000.0, 1, std::exp (-1.0 / (0.0003 * 96000.0)), std::exp (-10.0 / 96000.0)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.fs) + " Hz, character " + std::to_string (c.character));
		CompressorCore core;
		core.updateEnvelopeCoefficients (c.character, c.fs);
		// designed in double and narrowed once: equal up to float rounding
		EXPECT_FLOAT_EQ (core.getAttackCoeff (), static_cast<float> (c.attack));
		EXPECT_FLOAT_EQ (core.getReleaseCoeff (), static_cast<float> (c.release));
		EXPECT_FLOAT_EQ (core.getLevelCoeff (), static_cast<float> (std::exp (-2.5 / c.fs)));
	}
}

TEST (CompressorStatic, StatedSettledReductions)
{
	struct Case
	{
		const char* name;
		double thresholdDb;
		int32_t ratioIndex;
		double inputDb;
		double expectedDb;
	};
	const Case cases[] = {
	    {"-8 dBFS at -20 dB, 4:1", -20.0, 4, -8.0, 9.0},
	    {"10 dB over at Inf:1", -20.0, 10, -10.0, 9.99},
	    {"1:1 never reduces", -60.0, 0, 0.0, 0.0},
	    {"below the threshold", -20.0, 10, -21.0, 0.0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		ChainRig rig;
		rig.settings.thresholdDb = c.thresholdDb;
		rig.settings.ratioIndex = c.ratioIndex;
		// one second is a hundred "LA-2A" attack times
		EXPECT_NEAR (settledReductionDb (rig, dbToMagnitude (c.inputDb), 1.0), c.expectedDb,
		             kDbTolerance);
		EXPECT_NEAR (rig.gainReductionDb (), c.expectedDb, kDbTolerance);
	}
}

TEST (CompressorStatic, SettledReductionFollowsTheHardKneeCurve)
{
	for (const double thresholdDb : {-50.0, -20.0, -6.0})
		for (int32_t ratioIndex = 0; ratioIndex < kRatioCount; ++ratioIndex)
			for (const double inputDb : {-40.0, -15.0, -3.0, 0.0})
			{
				SCOPED_TRACE ("T " + std::to_string (thresholdDb) + " ratio index " +
				              std::to_string (ratioIndex) + " input " + std::to_string (inputDb));
				ChainRig rig;
				rig.setCharacter (1); // "1176": 0.3 ms attack, settled well within 0.2 s
				rig.settings.thresholdDb = thresholdDb;
				rig.settings.ratioIndex = ratioIndex;
				const double ratio = ratioTable[ratioIndex];
				const double expected =
				    inputDb > thresholdDb ? (inputDb - thresholdDb) * (1.0 - 1.0 / ratio) : 0.0;
				EXPECT_NEAR (settledReductionDb (rig, dbToMagnitude (inputDb), 0.2), expected,
				             kDbTolerance);
			}
}

TEST (CompressorStatic, UnityRatioPassesLoudAudioUntouchedWhateverTheSaturation)
{
	ChainRig rig;
	rig.settings.thresholdDb = -60.0;
	rig.settings.ratioIndex = 0;
	rig.settings.saturationPercent = 100.0;
	std::vector<float> in (4800);
	for (size_t i = 0; i < in.size (); ++i)
		in[i] = 2.f * std::sin (0.05f * static_cast<float> (i)); // peaks at +6 dBFS
	const std::vector<float> out = rig.run (in);
	// gain 10^0 is exactly 1 and no reduction means no saturation depth
	for (size_t i = 0; i < in.size (); ++i)
		ASSERT_EQ (out[i], in[i]) << "sample " << i;
}

// Time for the measured reduction to cross `fraction` of the way from `fromDb` to `toDb`,
// in seconds after the step, interpolated between samples. The first sample after the
// step already carries one envelope update.
double crossingSeconds (const std::vector<float>& in, const std::vector<float>& out,
                        size_t step, double fromDb, double toDb, double fraction, double fs)
{
	const double targetDb = fromDb + (toDb - fromDb) * fraction;
	double previous = fromDb;
	for (size_t i = step; i < out.size (); ++i)
	{
		const double reductionDb = -magnitudeToDb (out[i] / in[i]);
		if ((toDb > fromDb) == (reductionDb >= targetDb))
		{
			const double part = (targetDb - previous) / (reductionDb - previous);
			return (static_cast<double> (i - step) + part) / fs;
		}
		previous = reductionDb;
	}
	return -1.0;
}

TEST (CompressorEnvelope, AttackAndReleaseTimesMeasuredFromLevelSteps)
{
	struct Case
	{
		double fs;
		int32_t character;
		double attackSeconds;
		double releaseSeconds;
	};
	const Case cases[] = {
	    {44100.0, 0, 0.010, 0.500},
	    {44100.0, 1, 0.0003, 0.100},
	    {96000.0, 0, 0.010, 0.500},
	    {96000.0, 1, 0.0003, 0.100},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.fs) + " Hz, character " + std::to_string (c.character));
		ChainRig rig (c.fs);
		rig.setCharacter (c.character);
		rig.settings.thresholdDb = -40.0;
		rig.settings.ratioIndex = 10; // Inf:1: 20 dB over gives 19.98 dB of reduction
		const double targetDb = 20.0 * (1.0 - 1.0 / ratioTable[10]);

		// quiet, then 20 dB over the threshold for 20 attack times, then quiet again
		// for 10 release times
		const auto quiet = static_cast<size_t> (rig.samples (0.01));
		const auto loud = static_cast<size_t> (rig.samples (20.0 * c.attackSeconds));
		const auto tail = static_cast<size_t> (rig.samples (10.0 * c.releaseSeconds));
		std::vector<float> in (quiet, dbToMagnitude (-60.0));
		in.resize (quiet + loud, dbToMagnitude (-20.0));
		in.resize (quiet + loud + tail, dbToMagnitude (-60.0));
		const std::vector<float> out = rig.run (in);

		// one time constant: 1 - 1/e of the way up, 1/e of the way down
		const double rise = 1.0 - std::exp (-1.0);
		const double attack = crossingSeconds (in, out, quiet, 0.0, targetDb, rise, c.fs);
		const double release =
		    crossingSeconds (in, out, quiet + loud, targetDb, 0.0, rise, c.fs);
		// the 2 %
		EXPECT_NEAR (attack, c.attackSeconds, 0.02 * c.attackSeconds);
		EXPECT_NEAR (release, c.releaseSeconds, 0.02 * c.releaseSeconds);
	}
}

TEST (CompressorEnvelope, LoudRightChannelSetsTheGainOfTheQuietLeft)
{
	ChainRig rig;
	rig.settings.thresholdDb = -20.0;
	rig.settings.ratioIndex = 4;
	const auto n = static_cast<size_t> (rig.samples (1.0));
	const std::vector<float> inL (n, dbToMagnitude (-60.0));
	const std::vector<float> inR (n, dbToMagnitude (-8.0));
	std::vector<float> outL, outR;
	rig.run (inL, inR, outL, outR);
	const float gainL = outL.back () / inL.back ();
	const float gainR = outR.back () / inR.back ();
	EXPECT_FLOAT_EQ (gainL, gainR);
	EXPECT_NEAR (-magnitudeToDb (gainL), 9.0, kDbTolerance);
}

TEST (CompressorEnvelope, SilenceReleasesTheEnvelopeAndDropsTheInputTracker)
{
	ChainRig rig;
	rig.settings.thresholdDb = -20.0;
	rig.settings.ratioIndex = 4;
	rig.runConstant (dbToMagnitude (-8.0), 1.0);
	ASSERT_NEAR (rig.gainReductionDb (), 9.0, kDbTolerance);

	const double trackerDb = rig.chain.getCompressor ().getInputLevelDb ();
	// digital silence and magnitudes at the 1e-9 floor both count as -180 dB
	float previous = rig.gainReductionDb ();
	for (const float quiet : {0.f, 1e-9f})
		for (int i = 0; i < 15; ++i)
		{
			rig.runConstant (quiet, 0.1);
			EXPECT_LT (rig.gainReductionDb (), previous);
			EXPECT_GE (rig.gainReductionDb (), 0.f);
			previous = rig.gainReductionDb ();
		}
	// 3 s are 6 release times of 0.5 s: 9 dB × e^-6 is about 0.022 dB
	EXPECT_NEAR (rig.gainReductionDb (), 9.0 * std::exp (-6.0), 0.001);
	// 7.5 tracker time constants of 0.4 s bring the input tracker from its start to
	// within 0.1 dB of -180 dB; in single precision it stops about 0.15 dB short, where a
	// step (L + 180)(1 - c) = (L + 180) × 5.2e-5 is below half a float step at 180 (7.6e-6)
	EXPECT_LT ((trackerDb + 180.0) * std::exp (-7.5), 0.1);
	EXPECT_NEAR (rig.chain.getCompressor ().getInputLevelDb (), -180.0, 0.16);
}

TEST (CompressorOutput, MakeupAndOutputGainSettle)
{
	struct Case
	{
		const char* name;
		bool autoMakeup;
		double inputGainDb;
		double outputGainDb;
		double thresholdDb;
		int32_t ratioIndex;
		double inputDb;
		double expectedOutputDb;
	};
	const Case cases[] = {
	    // make-up settles at -12 dB and the output returns to the input's level
	    {"+12 dB input gain undone", true, 12.0, 0.0, 0.0, 2, -20.0, -20.0},
	    {"output gain on top of make-up", true, 12.0, -6.0, 0.0, 2, -20.0, -26.0},
	    {"output gain alone", false, 0.0, -6.0, 0.0, 2, -20.0, -26.0},
	    // 18 dB after input gain at -60 dB and Inf:1: the reduction is 77.92 dB and the
	    // make-up of 53.9 dB stops at +24 dB
	    {"make-up limited at +24 dB", true, 24.0, 0.0, -60.0, 10, -6.0,
	     -60.0 + 78.0 / 1000.0 + 24.0},
	    // a stored +40 dB input gain (continuous settings are not clamped) asks for a
	    // make-up of -40 dB, which stops at -24 dB
	    {"make-up limited at -24 dB", true, 40.0, 0.0, 0.0, 2, -45.0, -45.0 + 40.0 - 24.0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		ChainRig rig;
		rig.settings.autoMakeup = c.autoMakeup;
		rig.settings.inputGainDb = c.inputGainDb;
		rig.settings.outputGainDb = c.outputGainDb;
		rig.settings.thresholdDb = c.thresholdDb;
		rig.settings.ratioIndex = c.ratioIndex;
		// 6 s are 15 tracker time constants: the trackers' start at -80 dB has decayed
		// to 60 dB × e^-15, far below the tolerance
		const std::vector<float> out = rig.runConstant (dbToMagnitude (c.inputDb), 6.0);
		EXPECT_NEAR (magnitudeToDb (out.back ()), c.expectedOutputDb, kDbTolerance);
	}
}

TEST (CompressorOutput, MakeupCatchesUpWithALevelStepAtTheTrackerSpeed)
{
	ChainRig rig;
	rig.setCharacter (1); // the 0.3 ms attack keeps the reduction's own lag out of the way
	rig.settings.autoMakeup = true;
	rig.settings.thresholdDb = -30.0;
	rig.settings.ratioIndex = 4;
	// below the threshold both trackers settle at -40 dB and the make-up at 0
	std::vector<float> out = rig.runConstant (dbToMagnitude (-40.0), 6.0);
	ASSERT_NEAR (magnitudeToDb (out.back ()), -40.0, kDbTolerance);

	// -10 dBFS is 20 dB over: 15 dB of reduction at once, then the make-up climbs back
	// toward 15 dB as the trackers (time constant 0.4 s) follow: -10 - 15 e^(-t / 0.4 s)
	const double fs = rig.chain.getSampleRate ();
	out = rig.runConstant (dbToMagnitude (-10.0), 3.0);
	for (const double t : {0.05, 0.4, 0.8, 2.0})
	{
		SCOPED_TRACE (t);
		const auto i = static_cast<size_t> (std::lround (t * fs)) - 1;
		// before the reduction is in place the output tracker sees about 15 dB more for
		// about 0.3 ms, worth 15 dB × 0.3 ms / 0.4 s ≈ 0.011 dB of make-up
		EXPECT_NEAR (magnitudeToDb (out[i]), -10.0 - 15.0 * std::exp (-t / 0.4), 0.03);
	}
}

TEST (CompressorSaturation, DepthFollowsTheReductionUpTo18Db)
{
	struct Case
	{
		double reductionDb;
		double saturationPercent;
	};
	const Case cases[] = {
	    {9.0, 100.0}, {18.0, 100.0}, {27.0, 100.0}, {27.0, 40.0}, {30.0, 0.0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.reductionDb) + " dB, " +
		              std::to_string (c.saturationPercent) + " %");
		ChainRig rig;
		rig.settings.thresholdDb = -40.0;
		rig.settings.ratioIndex = 10;
		rig.settings.saturationPercent = c.saturationPercent;
		const float in = dbToMagnitude (-40.0 + c.reductionDb / (1.0 - 1.0 / ratioTable[10]));
		const std::vector<float> out = rig.runConstant (in, 1.0);
		ASSERT_NEAR (rig.gainReductionDb (), c.reductionDb, kDbTolerance);

		// depth s = min(reduction / 18 dB, 1) × "Saturation"
		const double reductionDb = rig.gainReductionDb ();
		const double depth =
		    std::min (reductionDb / 18.0, 1.0) * c.saturationPercent * 0.01;
		// A constant signal settles entirely in the low band of the 2500 Hz split, so the
		// stage's output is y + (0.75 tanh(y (1 + 5.5 s)) - y) s for the compressed y.
		const double y = in * std::pow (10.0, -reductionDb / 20.0);
		const double expected = y + (0.75 * std::tanh (y * (1.0 + 5.5 * depth)) - y) * depth;
		// single-precision gain, split filter, tanh and blend: a few float roundings
		EXPECT_NEAR (out.back (), expected, 2e-6 * expected);
	}
}

TEST (CompressorSaturation, AgreesWithThePlainStepsToSinglePrecision)
{
	ChainRig rig;
	rig.setCharacter (1);
	rig.settings.inputGainDb = 6.0;
	rig.settings.thresholdDb = -40.0;
	rig.settings.ratioIndex = 10;
	rig.settings.saturationPercent = 100.0;
	// noise under a slow swell: every depth of the saturation from none to full
	const auto n = static_cast<size_t> (rig.samples (1.0));
	std::vector<float> inL (n), inR (n);
	uint32_t seed = 1;
	for (size_t i = 0; i < n; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		const float noise = static_cast<float> (seed >> 8) / 16777216.f - 0.5f;
		const float swell = std::sin (3.1415927f * static_cast<float> (i) / n);
		inL[i] = noise * swell;
		inR[i] = 0.7f * std::sin (0.05f * static_cast<float> (i)) * swell;
	}
	std::vector<float> outL, outR;
	rig.run (inL, inR, outL, outR);

	// the steps written out plainly, with the C library's tanhf
	Reference::PlainCompressor plain;
	plain.updateEnvelopeCoefficients (rig.settings.attRelIndex, rig.chain.getSampleRate ());
	plain.reset ();
	plain.prepareBlock (rig.settings, rig.chain.getSampleRate ());
	for (size_t i = 0; i < n; ++i)
	{
		const Reference::PlainCompressor::Input x = plain.inputStage (inL[i], inR[i]);
		float yL = x.xL, yR = x.xR;
		plain.compress (yL, yR, x.peak);
		plain.outputStage (yL, yR); // no make-up, output gain 0 dB: a factor of exactly 1
		// Only the tanh differs: each of the two terms is 0.75 × tanh with a relative error
		// below 4e-7 and |tanh| ≤ 1, blended with a depth ≤ 1, so at most 6e-7, plus one
		// float step at 1 (1.2e-7) for the rounding of the blend.
		constexpr float kTolerance = 7.2e-7f;
		ASSERT_NEAR (outL[i], yL, kTolerance) << "sample " << i;
		ASSERT_NEAR (outR[i], yR, kTolerance) << "sample " << i;
	}
}

} // namespace
} // namespace BrakCompressorProVST::testing
