// The compressor (runs of samples, fast log10 and 10^x) against its equations written
// plainly, one sample at a time with the C library's log10f and powf, and the error bounds
// of the fast log10 and 10^x themselves.

#include "dsp/compressorcore.h"
#include "dsp/fastdecibels.h"
#include "dsp/fasttanh.h"
#include "dsp/signalchain.h"
#include "dsp/widekernels.h"
#include "support/plaincompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace {

constexpr double kFs = 48000.0;

float stepUlps (float x, uint32_t ulps)
{
	uint32_t b;
	std::memcpy (&b, &x, 4);
	b += ulps;
	std::memcpy (&x, &b, 4);
	return x;
}

// ---------------------------------------------------------------------------------------
// fast log10 and 10^x

// Measured over every float from 1e-9 to the largest finite one in steps of 7 ulps:
// 1.33e-7 at 1.3431187 (1.9 float steps of the result).
constexpr double kLog10RelativeError = 1.5e-7;
// Measured over every float from -37 to 38: 1.17e-7 at 11.590295 (powf: 6e-8).
constexpr double kPow10RelativeError = 1.5e-7;

TEST (FastDecibels, Log10WithinBoundOverEveryLevelTheDetectorsTake)
{
	// the detectors take magnitudes above 1e-9, up to the largest finite float
	double worst = 0.0;
	float worstAt = 0.f;
	for (float x = 1e-9f; std::isfinite (x); x = stepUlps (x, 251))
	{
		const double exact = std::log10 (static_cast<double> (x));
		const double err = std::fabs (fastLog10 (x) - exact) / std::fabs (exact);
		if (exact != 0.0 && err > worst)
		{
			worst = err;
			worstAt = x;
		}
	}
	// around the worst case and around 1, where the logarithm passes through 0
	for (float x = 1.3430f; x < 1.3433f; x = std::nextafter (x, 2.f))
		worst = std::max (worst, std::fabs (fastLog10 (x) - std::log10 (double (x))) /
		                             std::fabs (std::log10 (double (x))));
	for (float x = 0.999f; x < 1.001f; x = std::nextafter (x, 2.f))
		if (x != 1.f)
			worst = std::max (worst, std::fabs (fastLog10 (x) - std::log10 (double (x))) /
			                             std::fabs (std::log10 (double (x))));
	RecordProperty ("worstRelativeError", (std::ostringstream () << worst).str ());
	EXPECT_LE (worst, kLog10RelativeError) << "at " << worstAt;

	// exact where the chain relies on it: a full-scale sample is 0 dB
	EXPECT_EQ (fastLog10 (1.f), 0.f);
	EXPECT_EQ (fastLog10 (2.f), std::log10 (2.f));
	// lanes are independent
	const simd::f4 v = log10Lanes (simd::f4 {1.f, 1e-9f, 0.5f, 3e38f});
	EXPECT_EQ (v[1], fastLog10 (1e-9f));
	EXPECT_EQ (v[3], fastLog10 (3e38f));

	// the level of silence is the floor
	const simd::f4 levels = levelDbLanes (simd::f4 {0.f, 1e-9f, 1.f, NAN}, 1e-9f, -180.f);
	EXPECT_EQ (levels[0], -180.f);
	EXPECT_EQ (levels[1], -180.f);
	EXPECT_EQ (levels[2], 0.f);
	EXPECT_EQ (levels[3], -180.f);
}

TEST (FastDecibels, Pow10WithinBoundOverEveryGainTheChainTakes)
{
	// gains 10^(-0.05 × reduction) reach far below the normal range for absurd reductions,
	// make-up and output gains lie within ±2.4
	double worst = 0.0;
	float worstAt = 0.f;
	auto check = [&] (float y) {
		const double exact = std::pow (10.0, static_cast<double> (y));
		const double err = std::fabs (fastPow10 (y) - exact) / exact;
		if (err > worst)
		{
			worst = err;
			worstAt = y;
		}
	};
	for (float y = 1e-30f; y < 38.f; y = stepUlps (y, 127))
	{
		check (y);
		if (y < 37.f)
			check (-y);
	}
	for (float y = 11.5902f; y < 11.5904f; y = std::nextafter (y, 12.f))
		check (y);
	RecordProperty ("worstRelativeError", (std::ostringstream () << worst).str ());
	EXPECT_LE (worst, kPow10RelativeError) << "at " << worstAt;

	// results below the normal range round once, like the library's: within one step of
	// the smallest subnormal
	for (float y = -44.8f; y < -37.9f; y += 0.0137f)
		EXPECT_NEAR (fastPow10 (y), std::pow (10.0, double (y)), 1.5e-45) << y;
	EXPECT_EQ (fastPow10 (-70.f), 0.f);
	// a gain of 0 dB is exactly 1
	EXPECT_EQ (fastPow10 (0.f), 1.f);
	EXPECT_EQ (fastPow10 (-0.f), 1.f);
}

// ---------------------------------------------------------------------------------------
// block path against the per-sample steps

// A fixed mix of material: noise under a swell from silence to +3 dBFS, tones of different
// levels per channel, digital silence, and a loud step down to -60 dBFS.
void makeMaterial (size_t n, uint32_t seed, std::vector<float>& left, std::vector<float>& right)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<float> noise (-1.f, 1.f);
	left.assign (n, 0.f);
	right.assign (n, 0.f);
	for (size_t i = 0; i < n; ++i)
	{
		const double t = static_cast<double> (i) / static_cast<double> (n);
		const double ti = static_cast<double> (i);
		if (t < 0.35)
		{
			const float swell = static_cast<float> (1.4 * std::sin (M_PI * t / 0.35));
			left[i] = noise (rng) * swell;
			right[i] = static_cast<float> (0.6 * std::sin (0.031 * ti)) * swell;
		}
		else if (t < 0.6)
		{
			left[i] = static_cast<float> (0.5 * std::sin (0.013 * ti) + 0.2 * std::sin (0.4 * ti));
			right[i] = static_cast<float> (0.05 * std::sin (0.09 * ti));
		}
		else if (t < 0.7)
			continue; // digital silence
		else if (t < 0.8)
		{
			left[i] = 0.9f * noise (rng);
			right[i] = -0.9f;
		}
		else
		{
			left[i] = 0.001f * noise (rng);
			right[i] = static_cast<float> (0.001 * std::sin (0.02 * ti));
		}
	}
}

// How far the block path may stray from the per-sample steps. The fast log10 puts every
// level within 1.5e-7 relative of the library's (which is within 6e-8): 2.1e-7 of at most
// 120 dB (the material stays above -120 dBFS wherever it is not exactly 0, whose level
// -180 is exact), 2.5e-5 dB. The recursions are averages and pass such a difference on
// without growth, but once two states differ by a float step their own three roundings
// per sample (difference, product, sum) no longer coincide, and these add up like a
// random walk over the recursion's memory:
// - the envelope, state and target below 64 dB: up to 4.8e-6 dB per sample over the
//   24000 samples of the 500 ms release, sqrt(24000) × 4.8e-6 = 7.4e-4 dB;
// - each level tracker, with targets as far as 180 dB away (silence): up to 1.9e-5 dB per
//   sample over its 19200 samples (0.4 s), 2.6e-3 dB; the make-up, the difference of the
//   two trackers, 5.3e-3 dB.
// A gain changes by ln(10)/20 = 0.115 per dB, and each power of ten adds 2.1e-7 relative.
// The saturation's tanh passes a relative error on unchanged or smaller, but the blend of
// its two bands can cancel, so the output error is taken relative to the output's scale,
// the larger magnitude of the pair over the last 64 samples (the 2500 Hz band split
// forgets within a few samples). In all, relative to that scale (measured over the cases
// below: 2.3e-6 without make-up, 1.6e-4 with it):
constexpr double kReductionToleranceDb = 7.4e-4 + 2.5e-5;
constexpr double kMakeupToleranceDb = 5.3e-3;
constexpr double kRunTolerance = 0.115 * kReductionToleranceDb + 4.2e-7; // 8.8e-5
constexpr double kRunMakeupTolerance =
    0.115 * (kReductionToleranceDb + kMakeupToleranceDb) + 4.2e-7; // 7e-4

// The plain steps with the saturation's tangent as the product takes it: the tolerances
// above account for the logarithms and powers, and where the band split decays into the
// denormal range in silence, a relative tolerance means nothing.
using PlainSteps = Reference::BasicPlainCompressor<fastTanh>;

struct RunCase
{
	int32_t ratioIndex;
	int32_t attRelIndex;
	bool autoMakeup;
	double saturationPercent;
	double inputGainDb;
	double thresholdDb;
	double outputGainDb;
};

std::string describe (const RunCase& c)
{
	std::ostringstream s;
	s << "ratio " << c.ratioIndex << ", character " << c.attRelIndex << ", make-up "
	  << c.autoMakeup << ", saturation " << c.saturationPercent << ", input "
	  << c.inputGainDb << " dB, threshold " << c.thresholdDb << " dB, output "
	  << c.outputGainDb << " dB";
	return s.str ();
}

TEST (CompressorRun, AgreesWithThePerSampleStepsForEverySetting)
{
	std::vector<RunCase> cases;
	const double inputGains[] = {0.0, 12.0, -6.0};
	const double thresholds[] = {-40.0, -20.0, -6.0};
	const double outputGains[] = {0.0, -3.0, 6.0};
	int32_t variant = 0;
	for (int32_t ratio = 0; ratio < kRatioCount; ++ratio)
		for (int32_t character : {0, 1})
			for (bool makeup : {false, true})
				for (double saturation : {0.0, 50.0, 100.0})
				{
					cases.push_back ({ratio, character, makeup, saturation, inputGains[variant % 3],
					                  thresholds[(variant / 3) % 3], outputGains[variant % 2]});
					++variant;
				}

	const size_t total = 9600; // 0.2 s
	const size_t lengths[] = {512, 1, 64, 65, 100, 3, 2000};
	double worst[2] = {0.0, 0.0};
	for (const RunCase& c : cases)
	{
		SCOPED_TRACE (describe (c));
		Settings s;
		s.ratioIndex = c.ratioIndex;
		s.attRelIndex = c.attRelIndex;
		s.autoMakeup = c.autoMakeup;
		s.saturationPercent = c.saturationPercent;
		s.inputGainDb = c.inputGainDb;
		s.thresholdDb = c.thresholdDb;
		s.outputGainDb = c.outputGainDb;

		std::vector<float> inL, inR;
		makeMaterial (total, static_cast<uint32_t> (7 + c.ratioIndex), inL, inR);

		auto chain = std::make_unique<SignalChain> ();
		chain->setSampleRate (kFs);
		chain->updateEnvelopeCoefficients (s.attRelIndex);
		chain->reset ();
		auto core = std::make_unique<PlainSteps> ();
		core->updateEnvelopeCoefficients (s.attRelIndex, kFs);
		core->reset ();

		std::vector<float> outL (total), outR (total);
		float window[64] = {};
		size_t next = 0;
		for (size_t start = 0, n = 0; start < total; start += n)
		{
			n = std::min (lengths[next++ % 7], total - start);
			BlockMeters meters;
			chain->process (s, inL.data () + start, inR.data () + start, outL.data () + start,
			                outR.data () + start, static_cast<int32_t> (n), meters);

			core->prepareBlock (s, kFs);
			BlockMeters expected;
			for (size_t i = start; i < start + n; ++i)
			{
				const PlainSteps::Input x = core->inputStage (inL[i], inR[i]);
				expected.inputPeakL = std::max (expected.inputPeakL, std::fabs (x.xL));
				expected.inputPeakR = std::max (expected.inputPeakR, std::fabs (x.xR));
				float yL = x.xL, yR = x.xR;
				core->compress (yL, yR, x.peak);
				core->outputStage (yL, yR);
				window[i % 64] = std::max (std::fabs (yL), std::fabs (yR));
				const double scale = *std::max_element (window, window + 64);
				const double errL = std::fabs (outL[i] - yL) / std::max (scale, 1e-30);
				const double errR = std::fabs (outR[i] - yR) / std::max (scale, 1e-30);
				const double tolerance = c.autoMakeup ? kRunMakeupTolerance : kRunTolerance;
				ASSERT_LE (errL, tolerance) << "sample " << i << ": " << outL[i] << " vs " << yL;
				ASSERT_LE (errR, tolerance) << "sample " << i << ": " << outR[i] << " vs " << yR;
				worst[c.autoMakeup] = std::max ({worst[c.autoMakeup], errL, errR});
				expected.outputPeakL = std::max (expected.outputPeakL, std::fabs (yL));
				expected.outputPeakR = std::max (expected.outputPeakR, std::fabs (yR));
			}
			// the input gain takes no logarithm or power: exactly the same peaks
			ASSERT_EQ (meters.inputPeakL, expected.inputPeakL);
			ASSERT_EQ (meters.inputPeakR, expected.inputPeakR);
			ASSERT_NEAR (meters.gainReductionDb, core->getGainReductionDb (),
			             kReductionToleranceDb);
			// what the meters read back from the output, within the output tolerance
			const double tolerance = c.autoMakeup ? kRunMakeupTolerance : kRunTolerance;
			const float outputScale = std::max (expected.outputPeakL, expected.outputPeakR);
			ASSERT_NEAR (meters.outputPeakL, expected.outputPeakL, tolerance * outputScale);
			ASSERT_NEAR (meters.outputPeakR, expected.outputPeakR, tolerance * outputScale);
		}
	}
	RecordProperty ("worstWithoutMakeup", (std::ostringstream () << worst[0]).str ());
	RecordProperty ("worstWithMakeup", (std::ostringstream () << worst[1]).str ());
}

// Everything of the chain at work: reduction, saturation, make-up.
Settings busySettings ()
{
	Settings s;
	s.inputGainDb = 6.0;
	s.thresholdDb = -30.0;
	s.ratioIndex = 4;
	s.attRelIndex = 1;
	s.saturationPercent = 100.0;
	s.autoMakeup = true;
	s.outputGainDb = -2.0;
	return s;
}

std::unique_ptr<SignalChain> makeChain (const Settings& s)
{
	auto chain = std::make_unique<SignalChain> ();
	chain->setSampleRate (kFs);
	chain->updateEnvelopeCoefficients (s.attRelIndex);
	chain->reset ();
	return chain;
}

// Mono (one buffer for all four pointers) and stereo in place give exactly what separate
// buffers give, meters included; in mono the right result stays in the buffer.
TEST (CompressorRun, InPlaceAndMonoEqualSeparateBuffers)
{
	const Settings s = busySettings ();
	std::vector<float> inL, inR;
	makeMaterial (6000, 3, inL, inR);

	auto separate = makeChain (s);
	auto mono = makeChain (s);
	auto monoReference = makeChain (s);
	auto stereo = makeChain (s);
	std::vector<float> outL (inL.size ()), outR (inL.size ()), monoOut (inL.size ());
	std::vector<float> monoBuffer = inL, bufL = inL, bufR = inR;
	const size_t lengths[] = {700, 1, 63, 130};
	size_t next = 0;
	for (size_t start = 0, n = 0; start < inL.size (); start += n)
	{
		n = std::min (lengths[next++ % 4], inL.size () - start);
		const auto len = static_cast<int32_t> (n);
		BlockMeters m1, m2, m3, m4;
		separate->process (s, &inL[start], &inR[start], &outL[start], &outR[start], len, m1);
		stereo->process (s, &bufL[start], &bufR[start], &bufL[start], &bufR[start], len, m2);
		float* b = &monoBuffer[start];
		mono->process (s, b, b, b, b, len, m3);
		monoReference->process (s, &inL[start], &inL[start], &monoOut[start], &monoOut[start],
		                        len, m4);
		{
			const BlockMeters* m = &m2;
			EXPECT_EQ (m->inputPeakL, m1.inputPeakL);
			EXPECT_EQ (m->inputPeakR, m1.inputPeakR);
			EXPECT_EQ (m->outputPeakL, m1.outputPeakL);
			EXPECT_EQ (m->outputPeakR, m1.outputPeakR);
			EXPECT_EQ (m->gainReductionDb, m1.gainReductionDb);
		}
		EXPECT_EQ (m3.inputPeakL, m4.inputPeakL);
		EXPECT_EQ (m3.outputPeakL, m4.outputPeakL);
		EXPECT_EQ (m3.outputPeakR, m4.outputPeakR);
		EXPECT_EQ (m3.gainReductionDb, m4.gainReductionDb);
	}
	EXPECT_EQ (bufL, outL);
	EXPECT_EQ (bufR, outR);
	EXPECT_EQ (monoBuffer, monoOut);
	EXPECT_GT (separate->getCompressor ().getGainReductionDb (), 1.f) << "the chain compressed";
}

// The runs are cut from each block; the samples must not depend on where the cuts fall.
TEST (CompressorRun, OutputIndependentOfBlockLength)
{
	const Settings s = busySettings ();
	std::vector<float> inL, inR;
	makeMaterial (5000, 5, inL, inR);
	std::vector<float> firstL, firstR;
	for (size_t block : {512u, 1u, 37u, 64u, 4096u})
	{
		SCOPED_TRACE (block);
		auto chain = makeChain (s);
		std::vector<float> outL (inL.size ()), outR (inL.size ());
		for (size_t start = 0; start < inL.size (); start += block)
		{
			const size_t n = std::min (block, inL.size () - start);
			BlockMeters m;
			chain->process (s, &inL[start], &inR[start], &outL[start], &outR[start],
			                static_cast<int32_t> (n), m);
		}
		if (firstL.empty ())
		{
			firstL = outL;
			firstR = outR;
		}
		EXPECT_EQ (outL, firstL);
		EXPECT_EQ (outR, firstR);
	}
}

// The eight-lane (AVX2) passes round exactly as the four-lane ones: the switch between
// them changes no output bit and no meter. Where the CPU has no AVX2 both runs take the
// four-lane passes and the test holds trivially.
TEST (CompressorRun, WideAndNarrowKernelsGiveTheSameBits)
{
	Settings s = busySettings ();
	std::vector<float> inL, inR;
	makeMaterial (6000, 9, inL, inR);
	std::vector<float> out[2][2];
	BlockMeters last[2];
	for (bool wide : {false, true})
	{
		allowWideKernels (wide);
		auto chain = makeChain (s);
		out[wide][0].assign (inL.size (), 0.f);
		out[wide][1].assign (inL.size (), 0.f);
		for (size_t start = 0; start < inL.size (); start += 300)
		{
			const size_t n = std::min<size_t> (300, inL.size () - start);
			chain->process (s, &inL[start], &inR[start], &out[wide][0][start],
			                &out[wide][1][start], static_cast<int32_t> (n), last[wide]);
		}
	}
	allowWideKernels (true);
	EXPECT_EQ (out[0][0], out[1][0]);
	EXPECT_EQ (out[0][1], out[1][1]);
	EXPECT_EQ (last[0].inputPeakL, last[1].inputPeakL);
	EXPECT_EQ (last[0].outputPeakR, last[1].outputPeakR);
	EXPECT_EQ (last[0].gainReductionDb, last[1].gainReductionDb);
}

} // namespace
} // namespace BrakCompressorProVST
