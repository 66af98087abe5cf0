// The half-band oversampler: its filter, its delay and gain through the identity, its
// histories, and the vector path for both channels against the direct one-channel path.

#include "dsp/driveshapers.h"
#include "dsp/halfbandoversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace BrakCompressorProVST {
namespace {

constexpr double kPi = 3.14159265358979323846;

float identity (float x, float) { return x; }

struct IdentityShaper
{
	static simd::f4 apply (simd::f4 x, simd::f4) noexcept { return x; }
	static float scalar (float x, float) noexcept { return x; }
};

const ShaperCall kIdentity {1.f, &identity};

std::unique_ptr<HalfBandOversampler> makeOversampler (int32_t stages)
{
	auto os = std::make_unique<HalfBandOversampler> ();
	os->setActiveStages (stages);
	return os;
}

std::vector<float> noise (size_t n, unsigned seed, float amplitude = 1.f)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<float> dist (-amplitude, amplitude);
	std::vector<float> v (n);
	for (float& x : v)
		x = dist (rng);
	return v;
}

// Amplitude and phase (radians) of one frequency over a whole number of its periods.
struct Tone
{
	double amplitude;
	double phase;
};
Tone measureTone (const std::vector<float>& x, size_t start, size_t length, double cyclesPerSample)
{
	double re = 0.0;
	double im = 0.0;
	for (size_t i = start; i < start + length; ++i)
	{
		const double w = 2.0 * kPi * cyclesPerSample * static_cast<double> (i);
		re += x[i] * std::cos (w);
		im += x[i] * std::sin (w);
	}
	return {2.0 * std::hypot (re, im) / static_cast<double> (length), std::atan2 (re, im)};
}

TEST (HalfBandFilter, TapsMatchTheWindowedHalfBandDesign)
{
	float h[HalfBandOversampler::kTapCount];
	HalfBandOversampler::designTaps (h);

	// The values quoted to three significant digits, so within half a unit of the third.
	struct Quoted
	{
		int k;
		double value;
		double tolerance;
	};
	for (const Quoted& q : {Quoted {0, -0.00365, 0.000005}, Quoted {2, 0.0162, 0.00005},
	                        Quoted {4, -0.0684, 0.00005}, Quoted {6, 0.305, 0.0005},
	                        Quoted {7, 0.502, 0.0005}})
	{
		EXPECT_NEAR (h[q.k], q.value, q.tolerance) << "h[" << q.k << "]";
		EXPECT_EQ (h[q.k], h[14 - q.k]) << "linear phase: symmetric taps";
	}

	// The same design written from its definition, sin(pi a/2)/(pi a) times a Hamming
	// window, normalised in double: agrees to the float rounding of the taps (2^-24 of 0.5).
	double reference[15];
	double sum = 0.0;
	for (int k = 0; k < 15; ++k)
	{
		const int a = k - 7;
		const double ideal = a == 0 ? 0.5 : std::sin (kPi * a / 2.0) / (kPi * a);
		reference[k] = ideal * (0.54 - 0.46 * std::cos (2.0 * kPi * k / 14.0));
		sum += reference[k];
	}
	EXPECT_NEAR (sum, 0.996, 0.0005) << "the window leaves the sum a little below 1";
	double tapSum = 0.0;
	for (int k = 0; k < 15; ++k)
	{
		EXPECT_NEAR (h[k], reference[k] / sum, 3e-8) << "h[" << k << "]";
		tapSum += h[k];
		if (k % 2 == 1 && k != 7)
		{
			EXPECT_LT (std::fabs (h[k]), 2e-17f) << "odd taps away from the centre vanish";
		}
	}
	// fifteen float roundings of at most 2^-25 of 0.5 each
	EXPECT_NEAR (tapSum, 1.0, 15 * 1.5e-8);
}

// The runs multiply the odd branch by its centre tap alone; that is the whole odd branch
// only while its other taps are exactly zero (sin of a multiple of pi, not double's
// 1e-17 near it). The run taps are the even branch and the centre, the interpolator's
// doubled.
TEST (HalfBandFilter, OddBranchIsTheCentreTapAlone)
{
	float h[HalfBandOversampler::kTapCount];
	HalfBandOversampler::designTaps (h);
	for (int k : {1, 3, 5, 9, 11, 13})
		EXPECT_EQ (h[k], 0.f) << "h[" << k << "]";
	HalfBandOversampler os;
	for (int32_t s = 0; s < HalfBandOversampler::kMaxStages; ++s)
	{
		const OversamplerStage& stage = os.getStage (s);
		for (int i = 0; i < 8; ++i)
		{
			EXPECT_EQ (stage.upFilter.runTaps[i], 2.f * h[2 * i]);
			EXPECT_EQ (stage.downFilter.runTaps[i], h[2 * i]);
		}
		EXPECT_EQ (stage.upFilter.runCentre, 2.f * h[7]);
		EXPECT_EQ (stage.downFilter.runCentre, h[7]);
	}
}

TEST (HalfBandOversampler, BranchesHoldEvenAndOddTaps)
{
	float h[HalfBandOversampler::kTapCount];
	HalfBandOversampler::designTaps (h);
	HalfBandOversampler os;
	for (int32_t s = 0; s < HalfBandOversampler::kMaxStages; ++s)
	{
		for (const HalfBandFilter* f : {&os.getStage (s).upFilter, &os.getStage (s).downFilter})
		{
			ASSERT_EQ (f->evenBranch.tapCount, 8);
			ASSERT_EQ (f->oddBranch.tapCount, 7);
			for (int i = 0; i < 8; ++i)
				EXPECT_EQ (f->evenBranch.coeffs[i], h[2 * i]);
			for (int i = 0; i < 7; ++i)
				EXPECT_EQ (f->oddBranch.coeffs[i], h[2 * i + 1]);
		}
	}
	EXPECT_EQ (os.getActiveStages (), 2) << "4X, the default choice";
	EXPECT_TRUE (os.isHistoryClear ());
}

TEST (HalfBandOversampler, ZeroStagesIsJustTheShaper)
{
	auto os = makeOversampler (0);
	const std::vector<float> x = noise (200, 1, 2.f);
	const ShaperCall fuzz {7.f, &fuzzShape};
	for (size_t i = 0; i + 1 < x.size (); i += 2)
	{
		EXPECT_EQ (os->processSample (x[i], 0, fuzz), fuzzShape (x[i], 7.f));
		float l = x[i];
		float r = x[i + 1];
		os->processStereo<FuzzShaper> (l, r, 7.f);
		EXPECT_EQ (l, fuzzShape (x[i], 7.f));
		EXPECT_EQ (r, fuzzShape (x[i + 1], 7.f));
	}
	EXPECT_TRUE (os->isHistoryClear ()) << "no stage is touched";
}

// Identity shaper: a 240 Hz sine at 48 kHz (well inside the passband) comes back at unity
// gain and delayed by 3.5 input samples per interpolator and 3 output samples per
// decimator, 13 (1 - 2^-k) base-rate samples in all. Both channels, both paths.
TEST (HalfBandOversampler, IdentityPassesLowSineWithUnityGainAndStatedDelay)
{
	const double cycles = 1.0 / 200.0;
	const size_t settle = 400;
	const size_t length = 4000; // 20 periods
	std::vector<float> in (settle + length);
	for (size_t i = 0; i < in.size (); ++i)
		in[i] = static_cast<float> (0.8 * std::sin (2.0 * kPi * cycles * static_cast<double> (i)));
	const Tone input = measureTone (in, settle, length, cycles);

	for (int32_t stages = 1; stages <= HalfBandOversampler::kMaxStages; ++stages)
	{
		const double expectedDelay = 13.0 * (1.0 - std::ldexp (1.0, -stages));
		auto direct = makeOversampler (stages);
		auto stereo = makeOversampler (stages);
		std::vector<float> outDirect (in.size ()), outLeft (in.size ()), outRight (in.size ());
		for (size_t i = 0; i < in.size (); ++i)
		{
			outDirect[i] = direct->processSample (in[i], 1, kIdentity);
			float l = in[i];
			float r = in[i];
			stereo->processStereo<IdentityShaper> (l, r, 1.f);
			outLeft[i] = l;
			outRight[i] = r;
		}
		for (const std::vector<float>* out : {&outDirect, &outLeft, &outRight})
		{
			const Tone t = measureTone (*out, settle, length, cycles);
			EXPECT_NEAR (t.amplitude / input.amplitude, 1.0, 0.0002) << stages << " stages";
			const double delay = (input.phase - t.phase) / (2.0 * kPi * cycles);
			// the filters are linear phase, so the phase delay is the group delay; the
			// measurement over float samples resolves it to well under a thousandth
			EXPECT_NEAR (delay, expectedDelay, 0.001) << stages << " stages";
		}
	}
}

TEST (HalfBandOversampler, ConstantSettlesAtUnityThroughEveryStageCount)
{
	float h[HalfBandOversampler::kTapCount];
	HalfBandOversampler::designTaps (h);
	double evenSum = 0.0;
	double oddSum = 0.0;
	for (int k = 0; k < 15; ++k)
		(k % 2 == 0 ? evenSum : oddSum) += h[k];
	// one interpolator and one decimator at DC: 2 x even sum, then odd sum + even sum, per
	// stage pair 4 x even x odd after the split of the unit sum
	// One stage at DC: the interpolator's outputs alternate 2 x even sum and 2 x odd sum,
	// and the decimator adds odd sum x the first and even sum x the second.
	const double oneStage = 4.0 * evenSum * oddSum;
	EXPECT_NEAR (oneStage, 1.0, 2e-5);

	for (int32_t stages = 1; stages <= HalfBandOversampler::kMaxStages; ++stages)
	{
		auto os = makeOversampler (stages);
		float left = 0.f;
		float right = 0.f;
		for (int i = 0; i < 200; ++i) // 15-tap filters settle within 15 samples per stage
		{
			left = 1.f;
			right = -0.5f;
			os->processStereo<IdentityShaper> (left, right, 1.f);
		}
		if (stages == 1)
		{
			// summation in float of 15 terms of order 1: a few units of 1e-7
			EXPECT_NEAR (left, oneStage, 1e-6);
			EXPECT_NEAR (right, -0.5 * oneStage, 1e-6);
		}
		// deeper stages see the alternating level of the stage below; the gain stays
		// within 1e-4 of unity through all five
		EXPECT_NEAR (left, 1.0, 1e-4) << stages << " stages";
		EXPECT_NEAR (right, -0.5, 0.5e-4) << stages << " stages";
	}
}

TEST (HalfBandOversampler, SilenceStaysExactlyZero)
{
	for (int32_t stages = 0; stages <= HalfBandOversampler::kMaxStages; ++stages)
	{
		auto os = makeOversampler (stages);
		for (int i = 0; i < 100; ++i)
		{
			float l = 0.f;
			float r = 0.f;
			os->processStereo<OverdriveShaper> (l, r, 16.f);
			ASSERT_EQ (l, 0.f);
			ASSERT_EQ (r, 0.f);
			ASSERT_EQ (os->processSample (0.f, 0, {16.f, &distortionShape}), 0.f);
		}
	}
}

// After a clear, an impulse through one stage gives 2 (h * h)[2n + 1]: the interpolator
// (zero insertion, 2h) and the decimator (h, every second sample) of the same filter.
TEST (HalfBandOversampler, ClearHistoryLeavesNothingOfThePast)
{
	float h[HalfBandOversampler::kTapCount];
	HalfBandOversampler::designTaps (h);
	double g[29] = {};
	for (int i = 0; i < 15; ++i)
		for (int j = 0; j < 15; ++j)
			g[i + j] += static_cast<double> (h[i]) * h[j];

	auto os = makeOversampler (HalfBandOversampler::kMaxStages);
	const std::vector<float> past = noise (333, 2);
	for (float x : past)
	{
		float l = x;
		float r = -x;
		os->processStereo<DistortionShaper> (l, r, 3.f);
	}
	ASSERT_FALSE (os->isHistoryClear ());
	os->clearHistory ();
	EXPECT_TRUE (os->isHistoryClear ());
	EXPECT_EQ (os->getActiveStages (), HalfBandOversampler::kMaxStages) << "the count stays";

	os->setActiveStages (1);
	for (int n = 0; n < 20; ++n)
	{
		float l = n == 0 ? 1.f : 0.f;
		float r = n == 0 ? -1.f : 0.f;
		os->processStereo<IdentityShaper> (l, r, 1.f);
		const double expected = 2 * n + 1 < 29 ? 2.0 * g[2 * n + 1] : 0.0;
		// float sums of at most 8 products below 1: well inside 1e-7
		EXPECT_NEAR (l, expected, 1e-7) << "n = " << n;
		EXPECT_NEAR (r, -expected, 1e-7) << "n = " << n;
	}
}

TEST (HalfBandOversampler, ChannelsNeverMix)
{
	const std::vector<float> a = noise (500, 3);
	const std::vector<float> b = noise (500, 4);
	for (int32_t stages = 0; stages <= HalfBandOversampler::kMaxStages; ++stages)
	{
		auto both = makeOversampler (stages);
		auto rightOnly = makeOversampler (stages);
		auto leftOnly = makeOversampler (stages);
		for (size_t i = 0; i < a.size (); ++i)
		{
			float l = a[i];
			float r = b[i];
			both->processStereo<FuzzShaper> (l, r, 20.f);
			float silentL = 0.f;
			float rr = b[i];
			rightOnly->processStereo<FuzzShaper> (silentL, rr, 20.f);
			ASSERT_EQ (r, rr) << stages << " stages, sample " << i;
			// the direct path on one channel leaves the other untouched
			ASSERT_EQ (leftOnly->processSample (a[i], 0, {20.f, &fuzzShape}), l);
		}
	}
}

// The vector path for both channels does per channel exactly what the direct path does;
// only a compiler that fuses multiply-adds could move the result, by a few ulps.
TEST (HalfBandOversampler, StereoPathMatchesDirectPath)
{
	const std::vector<float> a = noise (400, 5, 1.5f);
	const std::vector<float> b = noise (400, 6, 1.5f);
	struct Shaper
	{
		const char* name;
		ShapeFunction scalar;
		void (*stereo) (HalfBandOversampler&, float&, float&, float);
	};
	const Shaper shapers[] = {
	    {"overdrive", &overdriveShape,
	     [] (HalfBandOversampler& os, float& l, float& r, float d) {
		     os.processStereo<OverdriveShaper> (l, r, d);
	     }},
	    {"distortion", &distortionShape,
	     [] (HalfBandOversampler& os, float& l, float& r, float d) {
		     os.processStereo<DistortionShaper> (l, r, d);
	     }},
	    {"fuzz", &fuzzShape,
	     [] (HalfBandOversampler& os, float& l, float& r, float d) {
		     os.processStereo<FuzzShaper> (l, r, d);
	     }},
	};
	for (const Shaper& shaper : shapers)
	{
		for (int32_t stages = 0; stages <= HalfBandOversampler::kMaxStages; ++stages)
		{
			auto direct = makeOversampler (stages);
			auto stereo = makeOversampler (stages);
			for (size_t i = 0; i < a.size (); ++i)
			{
				const float drive = 1.f + static_cast<float> (i % 50);
				const float expectedL = direct->processSample (a[i], 0, {drive, shaper.scalar});
				const float expectedR = direct->processSample (b[i], 1, {drive, shaper.scalar});
				float l = a[i];
				float r = b[i];
				shaper.stereo (*stereo, l, r, drive);
				ASSERT_FLOAT_EQ (l, expectedL) << shaper.name << ", " << stages << " stages";
				ASSERT_FLOAT_EQ (r, expectedR) << shaper.name << ", " << stages << " stages";
			}
		}
	}
}

// A run through processStereoBlock, each sample with its own drive, equals the same
// samples one call at a time; runs longer than the run buffers are split inside.
TEST (HalfBandOversampler, BlockEqualsSampleBySample)
{
	const std::vector<float> a = noise (700, 8, 1.2f);
	const std::vector<float> b = noise (700, 9, 1.2f);
	std::vector<float> drive (a.size ());
	for (size_t i = 0; i < drive.size (); ++i)
		drive[i] = 1.f + static_cast<float> ((i * 7) % 50);
	for (int32_t stages = 0; stages <= HalfBandOversampler::kMaxStages; ++stages)
	{
		auto single = makeOversampler (stages);
		auto block = makeOversampler (stages);
		std::vector<float> l = a, r = b;
		// runs of 1, 300 and 399 samples
		block->processStereoBlock<DistortionShaper> (l.data (), r.data (), drive.data (), 1);
		block->processStereoBlock<DistortionShaper> (l.data () + 1, r.data () + 1, drive.data () + 1, 300);
		block->processStereoBlock<DistortionShaper> (l.data () + 301, r.data () + 301, drive.data () + 301, 399);
		for (size_t i = 0; i < a.size (); ++i)
		{
			float sl = a[i], sr = b[i];
			single->processStereo<DistortionShaper> (sl, sr, drive[i]);
			ASSERT_EQ (l[i], sl) << stages << " stages, sample " << i;
			ASSERT_EQ (r[i], sr) << stages << " stages, sample " << i;
		}
	}
}

// The wide-vector kernels (where the CPU has them) and the four-lane path give the same
// samples bit for bit, for every shaper, stage count and run length.
TEST (HalfBandOversampler, WideKernelsMatchFourLanePath)
{
	HalfBandOversampler::allowWideVectors (true);
	if (!HalfBandOversampler::usesWideVectors ())
		GTEST_SKIP () << "no wide kernels on this build or CPU";
	const std::vector<float> a = noise (300, 10, 1.5f);
	const std::vector<float> b = noise (300, 11, 1.5f);
	std::vector<float> drive (a.size ());
	for (size_t i = 0; i < drive.size (); ++i)
		drive[i] = 1.f + static_cast<float> ((i * 13) % 51);
	auto run = [&] (bool wide, int32_t stages, int which, std::vector<float>& l, std::vector<float>& r) {
		HalfBandOversampler::allowWideVectors (wide);
		auto os = makeOversampler (stages);
		l = a;
		r = b;
		// runs of 1, 2, 3, ... samples, so that odd rows and odd runs occur at every rate
		for (size_t start = 0, n = 1; start < a.size (); start += n, ++n)
		{
			n = std::min (n, a.size () - start);
			const auto count = static_cast<int32_t> (n);
			float* pl = l.data () + start;
			float* pr = r.data () + start;
			const float* pd = drive.data () + start;
			if (which == 0)
				os->processStereoBlock<OverdriveShaper> (pl, pr, pd, count);
			else if (which == 1)
				os->processStereoBlock<DistortionShaper> (pl, pr, pd, count);
			else
				os->processStereoBlock<FuzzShaper> (pl, pr, pd, count);
		}
	};
	for (int which = 0; which < 3; ++which)
	{
		for (int32_t stages = 1; stages <= HalfBandOversampler::kMaxStages; ++stages)
		{
			std::vector<float> wl, wr, pl, pr;
			run (true, stages, which, wl, wr);
			run (false, stages, which, pl, pr);
			EXPECT_EQ (wl, pl) << "shaper " << which << ", " << stages << " stages";
			EXPECT_EQ (wr, pr) << "shaper " << which << ", " << stages << " stages";
		}
	}
	HalfBandOversampler::allowWideVectors (true);
}

// One channel stepped on its own leaves the channels at different points in their
// histories; the vector path then still gives what the direct path gives.
TEST (HalfBandOversampler, StereoPathAfterOneChannelCallsStaysExact)
{
	auto direct = makeOversampler (3);
	auto mixed = makeOversampler (3);
	const std::vector<float> a = noise (100, 7);
	const ShaperCall call {4.f, &overdriveShape};
	EXPECT_EQ (direct->processSample (0.3f, 0, call), mixed->processSample (0.3f, 0, call));
	for (size_t i = 0; i + 1 < a.size (); i += 2)
	{
		const float expectedL = direct->processSample (a[i], 0, call);
		const float expectedR = direct->processSample (a[i + 1], 1, call);
		float l = a[i];
		float r = a[i + 1];
		mixed->processStereo<OverdriveShaper> (l, r, 4.f);
		ASSERT_FLOAT_EQ (l, expectedL);
		ASSERT_FLOAT_EQ (r, expectedR);
	}
}

TEST (HalfBandOversampler, ActiveStagesStayInRange)
{
	HalfBandOversampler os;
	os.setActiveStages (9);
	EXPECT_EQ (os.getActiveStages (), HalfBandOversampler::kMaxStages);
	os.setActiveStages (-1);
	EXPECT_EQ (os.getActiveStages (), 0);
}

// What oversampling is for: the fuzz at full depth (drive 51) on a 9 kHz sine at 48 kHz.
// Its harmonics above 24 kHz fold back onto multiples of 3 kHz that are not harmonics of
// 9 kHz; those aliases lose energy with every step up in rate.
double aliasEnergyDb (int32_t stages)
{
	auto os = makeOversampler (stages);
	const size_t settle = 480;
	const size_t length = 4800; // 900 periods of 16 samples
	std::vector<float> out (settle + length);
	for (size_t i = 0; i < out.size (); ++i)
	{
		const float x =
		    static_cast<float> (0.5 * std::sin (2.0 * kPi * 9000.0 / 48000.0 * static_cast<double> (i)));
		float l = x;
		float r = x;
		os->processStereo<FuzzShaper> (l, r, 51.f);
		out[i] = l;
	}
	// The signal repeats every 16 samples, so all its energy sits on the multiples of
	// 3 kHz; 0, 9 and 18 kHz are the true harmonics, everything else folded.
	double alias = 0.0;
	double total = 0.0;
	for (int k = 0; k <= 8; ++k)
	{
		const Tone t = measureTone (out, settle, length, k / 16.0);
		const double energy = (k == 0 || k == 8) ? t.amplitude * t.amplitude / 4.0
		                                         : t.amplitude * t.amplitude / 2.0;
		total += energy;
		if (k != 0 && k != 3 && k != 6)
			alias += energy;
	}
	return 10.0 * std::log10 (alias / total);
}

TEST (HalfBandOversampler, OversamplingRejectsAliases)
{
	const double off = aliasEnergyDb (0);
	const double x4 = aliasEnergyDb (2);
	const double x32 = aliasEnergyDb (5);
	RecordProperty ("aliasOffDb", std::to_string (off));
	RecordProperty ("alias4XDb", std::to_string (x4));
	RecordProperty ("alias32XDb", std::to_string (x32));
	// Measured: OFF -10.2 dB, 4X -20.7 dB, 32X -22.1 dB of the output energy. From 4X on,
	// what is left is mostly the 27 kHz harmonic leaking through the transition band of
	// the last 15-tap decimator (it is only -6 dB at 24 kHz), which no higher rate removes.
	// Asserted with margins below the measured steps of 10.5 and 1.4 dB.
	EXPECT_LT (x4, off - 9.0);
	EXPECT_LT (x32, x4 - 1.0);
}

} // namespace
} // namespace BrakCompressorProVST
