// The drive section: its shaping functions, the fast tangent they use, and the section
// against a sample-by-sample model written the direct way (left channel finished before
// the right, each through the oversampler's one-channel path).

#include "dsp/drivesection.h"
#include "dsp/driveshapers.h"
#include "dsp/fasttanh.h"
#include "support/directdrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace BrakCompressorProVST {
namespace {

constexpr double kFs = 48000.0;

// ---------------------------------------------------------------------------------------
// fast tangent

TEST (FastTanh, RelativeErrorWithinBoundOverTheShapersRange)
{
	// The shapers feed the tangent anything from 0 to far beyond saturation (drives up to
	// 51 on samples of a few units). Every float from 1e-4 to 20 in steps of 16 ulps, and
	// every float around the worst case, against the double tangent. (An exhaustive run
	// over all floats below 20 gave 3.51e-7 at 7.0988507.)
	double worst = 0.0;
	float worstAt = 0.f;
	auto check = [&] (float x) {
		const double exact = std::tanh (static_cast<double> (x));
		const double err = std::fabs (fastTanh (x) - exact) / exact;
		if (err > worst)
		{
			worst = err;
			worstAt = x;
		}
	};
	for (float x = 1e-4f; x < 20.f;)
	{
		check (x);
		uint32_t bits;
		std::memcpy (&bits, &x, 4);
		bits += 16;
		std::memcpy (&x, &bits, 4);
	}
	for (float x = 7.09f; x < 7.11f; x = std::nextafter (x, 8.f))
		check (x);
	for (float x = 1e-30f; x < 1e-4f; x *= 1.001f)
		check (x);
	RecordProperty ("worstRelativeError", (std::ostringstream () << worst).str ());
	EXPECT_LE (worst, 5e-7) << "at " << worstAt;
}

TEST (FastTanh, OddSaturatingAndNanPreserving)
{
	for (float x : {0.f, 1e-20f, 0.3f, 0.625f, 2.f, 7.9f, 7.95f, 9.f, 50.f, 1e30f})
		EXPECT_EQ (fastTanh (-x), -fastTanh (x)) << x;
	EXPECT_EQ (fastTanh (0.f), 0.f);
	EXPECT_EQ (fastTanh (100.f), 1.f);
	EXPECT_EQ (fastTanh (INFINITY), 1.f);
	EXPECT_EQ (fastTanh (-INFINITY), -1.f);
	EXPECT_TRUE (std::isnan (fastTanh (NAN)));
	// lanes are independent
	const simd::f4 v = tanh4 (simd::f4 {0.1f, -3.f, 0.f, 30.f});
	EXPECT_EQ (v[0], fastTanh (0.1f));
	EXPECT_EQ (v[1], fastTanh (-3.f));
	EXPECT_EQ (v[2], 0.f);
	EXPECT_EQ (v[3], 1.f);
}

// ---------------------------------------------------------------------------------------
// shaping functions

TEST (DriveShapers, ValuesAtDriveOne)
{
	struct Case
	{
		const char* name;
		ShapeFunction shape;
		float x;
		double expected; // quoted to three significant digits
		double tolerance;
	};
	const Case cases[] = {
	    {"overdrive", &overdriveShape, 0.5f, 0.497, 0.0005},
	    {"overdrive", &overdriveShape, -0.5f, -0.316, 0.0005},
	    {"distortion", &distortionShape, 0.5f, 0.751, 0.0005},
	    {"distortion", &distortionShape, -0.5f, -0.751, 0.0005},
	    {"fuzz", &fuzzShape, 0.5f, 0.431, 0.0005},
	    {"fuzz", &fuzzShape, -0.5f, -1.56, 0.005},
	};
	for (const Case& c : cases)
		EXPECT_NEAR (c.shape (c.x, 1.f), c.expected, c.tolerance) << c.name << "(" << c.x << ")";

	for (ShapeFunction shape : {&overdriveShape, &distortionShape, &fuzzShape})
	{
		for (float drive : {1.f, 16.f, 51.f})
		{
			// the fuzz's offset constant is tanh(4.5 tanh(0.144)) rounded to float, less
			// the tangent's error at 0.567: below 5e-7
			EXPECT_NEAR (shape (0.f, drive), 0.f, 5e-7);
		}
	}
}

// The formulas written out in double with the exact tangent: the float versions agree to
// single precision (a few 1e-7, dominated by the tangent's relative error times the
// slope of the outer tangent, at most 4.5 x 3.2 in the distortion's and fuzz's chains).
TEST (DriveShapers, MatchTheirFormulas)
{
	auto overdrive = [] (double x, double b) {
		const double u = x * b;
		const double v = u + 0.18 * u * std::fabs (u);
		return v >= 0 ? std::tanh (v) : std::tanh (0.6 * v);
	};
	auto distortion = [] (double x, double b) {
		const double c = std::fmin (std::fmax (0.6 * x * b, -1.0), 1.0);
		return 0.75 * std::tanh (3.2 * std::tanh (x * b)) + 0.25 * c;
	};
	auto fuzz = [] (double x, double b) {
		return std::tanh (4.5 * std::tanh (1.8 * x * b + 0.144)) - 0.5673172;
	};
	for (float b : {1.f, 2.5f, 16.f, 27.f, 51.f})
	{
		for (float x = -3.f; x <= 3.f; x += 0.0137f)
		{
			EXPECT_NEAR (overdriveShape (x, b), overdrive (x, b), 3e-7) << x << ", " << b;
			EXPECT_NEAR (distortionShape (x, b), distortion (x, b), 2e-6) << x << ", " << b;
			EXPECT_NEAR (fuzzShape (x, b), fuzz (x, b), 3e-6) << x << ", " << b;
			const float f = fuzzShape (x, b);
			EXPECT_GE (f, -1.5673173f);
			EXPECT_LE (f, 0.4326829f);
		}
	}
}

// ---------------------------------------------------------------------------------------
// the section against a direct model

// The direct model on the oversamplers' one-channel path with the section's own shapers.
struct OneChannelStages
{
	std::unique_ptr<HalfBandOversampler> oversamplers[3] = {
	    std::make_unique<HalfBandOversampler> (), std::make_unique<HalfBandOversampler> (),
	    std::make_unique<HalfBandOversampler> ()};

	void setStages (int32_t n)
	{
		for (auto& os : oversamplers)
			os->setActiveStages (n);
	}
	float operator() (int stage, float x, int32_t channel, float drive)
	{
		static constexpr ShapeFunction shapes[3] = {&overdriveShape, &distortionShape, &fuzzShape};
		return oversamplers[stage]->processSample (x, channel, {drive, shapes[stage]});
	}
};

class DirectDrive : public Reference::DirectDrive<OneChannelStages>
{
public:
	DirectDrive () : Reference::DirectDrive<OneChannelStages> (OneChannelStages {}) {}
	void setStages (int32_t n) { stages ().setStages (n); }
};

// A test signal: a bass line, a high tone and noise with a swelling envelope, so that the
// level weight and the fuzz gate sweep their whole range.
struct Signal
{
	std::vector<float> left, right, peak;
};
Signal makeSignal (size_t n, unsigned seed)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<float> dist (-1.f, 1.f);
	Signal s;
	for (size_t i = 0; i < n; ++i)
	{
		const double t = static_cast<double> (i) / kFs;
		const double env = 0.5 - 0.5 * std::cos (2.0 * 3.14159265358979 * 3.0 * t); // 0 to 1
		const float l = static_cast<float> (env * (0.6 * std::sin (2 * 3.14159265 * 70 * t) +
		                                           0.3 * std::sin (2 * 3.14159265 * 3100 * t)) +
		                                    0.05 * env * dist (rng));
		const float r = static_cast<float> (env * 0.8 * std::sin (2 * 3.14159265 * 440 * t)) +
		                0.02f * dist (rng);
		s.left.push_back (l);
		s.right.push_back (r);
		s.peak.push_back (std::max (std::fabs (l), std::fabs (r)));
	}
	return s;
}

// Blocks of varying length with every block's switches, amounts and crossover drawn anew;
// the section takes each block as one run (longer than its passes, and than the
// oversampler's runs at every rate), the model one sample after the other.
TEST (DriveSection, MatchesTheDirectModelThroughChangingSettings)
{
	const Signal sig = makeSignal (16000, 11);
	for (int32_t stages = 0; stages <= HalfBandOversampler::kMaxStages; ++stages)
	{
		auto section = std::make_unique<DriveSection> ();
		auto model = std::make_unique<DirectDrive> ();
		section->setOversampleStages (stages);
		model->setStages (stages);
		std::mt19937 rng (100 + stages);
		std::uniform_real_distribution<double> pct (0.0, 100.0);
		double worst = 0.0;
		const size_t lengths[] = {64, 1, 13, 150, 7, 33};
		size_t nextLength = 0;
		for (size_t start = 0, length = 0; start < sig.left.size (); start += length)
		{
			length = std::min (lengths[nextLength++ % 6], sig.left.size () - start);
			Settings s;
			s.overdriveOn = rng () % 3 != 0;
			s.distortionOn = rng () % 3 != 0;
			s.fuzzOn = rng () % 3 != 0;
			s.overdrivePercent = pct (rng);
			s.distortionPercent = pct (rng);
			s.fuzzPercent = pct (rng);
			s.driveFilterHz = 10.0 + pct (rng) * 9.9;
			section->prepareBlock (s, kFs);
			model->prepare (s, kFs);
			std::vector<float> l (sig.left.begin () + start, sig.left.begin () + start + length);
			std::vector<float> r (sig.right.begin () + start, sig.right.begin () + start + length);
			if (section->isActive ())
				section->processBlock (l.data (), r.data (), sig.peak.data () + start,
				                       static_cast<int32_t> (length));
			for (size_t i = 0; i < length; ++i)
			{
				float ml = sig.left[start + i], mr = sig.right[start + i];
				model->process (ml, mr, sig.peak[start + i]);
				worst = std::max (worst, static_cast<double> (std::fabs (l[i] - ml)));
				worst = std::max (worst, static_cast<double> (std::fabs (r[i] - mr)));
			}
			ASSERT_EQ (section->getBlockDepth (), model->depth);
		}
		// The same arithmetic per channel: equal but for multiply-adds a compiler might fuse.
		EXPECT_LE (worst, 1e-6) << stages << " stages";
	}
}

std::unique_ptr<DriveSection> preparedSection (const Settings& s)
{
	auto section = std::make_unique<DriveSection> ();
	section->prepareBlock (s, kFs);
	return section;
}

TEST (DriveSection, AllStagesOffIsSkippedAndShowsNoDepth)
{
	Settings s; // all three switches off by default
	auto section = preparedSection (s);
	EXPECT_FALSE (section->isActive ());
	EXPECT_EQ (section->getBlockDepth (), 0.f);
	s.fuzzOn = true;
	section->prepareBlock (s, kFs);
	EXPECT_TRUE (section->isActive ());
}

// At amount 0 every depth is 0: the tone blends have weight 0 and the split is undone by
// the recombination, which leaves the input up to the rounding of (y - l) + l: half an ulp
// of values below 2 twice, 2.4e-7.
TEST (DriveSection, ZeroAmountsReturnTheInput)
{
	Settings s;
	s.overdriveOn = s.distortionOn = s.fuzzOn = true;
	s.overdrivePercent = s.distortionPercent = s.fuzzPercent = 0.0;
	s.driveFilterHz = 300.0;
	auto section = preparedSection (s);
	const Signal sig = makeSignal (4000, 12);
	for (size_t i = 0; i < sig.left.size (); ++i)
	{
		float l = sig.left[i], r = sig.right[i];
		section->processSample (l, r, sig.peak[i]);
		ASSERT_NEAR (l, sig.left[i], 2.4e-7);
		ASSERT_NEAR (r, sig.right[i], 2.4e-7);
	}
	EXPECT_EQ (section->getBlockDepth (), 0.f);
	EXPECT_TRUE (section->getOverdriveOversampler ().isHistoryClear ());
	EXPECT_TRUE (section->getDistortionOversampler ().isHistoryClear ());
	EXPECT_TRUE (section->getFuzzOversampler ().isHistoryClear ());
}

// A stage switched off does nothing and keeps its oversampler as it was; switched on
// again, it continues from there (the direct model, which does the same, agrees).
TEST (DriveSection, SwitchedOffStageFreezes)
{
	const Signal sig = makeSignal (3000, 13);
	auto section = std::make_unique<DriveSection> ();
	auto model = std::make_unique<DirectDrive> ();
	Settings on;
	on.overdriveOn = on.distortionOn = true;
	on.overdrivePercent = on.distortionPercent = 80.0;
	Settings off = on;
	off.overdriveOn = false;

	auto run = [&] (const Settings& s, size_t from, size_t to) {
		section->prepareBlock (s, kFs);
		model->prepare (s, kFs);
		for (size_t i = from; i < to; ++i)
		{
			float l = sig.left[i], r = sig.right[i];
			float ml = l, mr = r;
			section->processSample (l, r, sig.peak[i]);
			model->process (ml, mr, sig.peak[i]);
			ASSERT_NEAR (l, ml, 1e-6) << "sample " << i;
			ASSERT_NEAR (r, mr, 1e-6) << "sample " << i;
		}
	};
	run (on, 0, 1000);
	OversamplerStage before[HalfBandOversampler::kMaxStages];
	for (int32_t k = 0; k < HalfBandOversampler::kMaxStages; ++k)
		before[k] = section->getOverdriveOversampler ().getStage (k);
	run (off, 1000, 2000);
	for (int32_t k = 0; k < HalfBandOversampler::kMaxStages; ++k)
	{
		const OversamplerStage& after = section->getOverdriveOversampler ().getStage (k);
		for (const auto& [a, b] : {std::make_pair (&before[k].upFilter, &after.upFilter),
		                           std::make_pair (&before[k].downFilter, &after.downFilter)})
		{
			EXPECT_EQ (std::memcmp (a->history, b->history, sizeof (a->history)), 0) << k;
		}
	}
	run (on, 2000, 3000);
}

// Fuzz alone at 100 %: its depth is gate x level weight, silent up to a peak of 0.02 and
// with the gate fully open from 0.09.
TEST (DriveSection, FuzzGateThresholds)
{
	Settings s;
	s.fuzzOn = true;
	s.fuzzPercent = 100.0;
	struct Case
	{
		float peak;
		double depth;
	};
	const Case cases[] = {
	    {0.f, 0.0},
	    {0.02f, 0.0},
	    {0.05f, (0.05 - 0.02) / 0.07 * 0.05 / 0.35},
	    {0.0899f, (0.0899 - 0.02) / 0.07 * 0.0899 / 0.35},
	    {0.09f, 0.09 / 0.35},
	    {0.2f, 0.2 / 0.35},
	    {0.35f, 1.0},
	    {3.f, 1.0},
	};
	for (const Case& c : cases)
	{
		auto section = preparedSection (s);
		float l = c.peak, r = -c.peak;
		section->processSample (l, r, c.peak);
		// the constants 14.285712 and 2.857143 are 1/0.07 and 1/0.35 to 7 digits
		EXPECT_NEAR (section->getBlockDepth (), c.depth, 1e-6) << "peak " << c.peak;
		EXPECT_EQ (section->getFuzzOversampler ().isHistoryClear (), c.depth <= 0.0005)
		    << "peak " << c.peak;
	}
}

// A depth of exactly 0.0005 does not shape (the oversampler is not called) but the tone
// filter runs with that depth; a little more shapes.
TEST (DriveSection, ShapesOnlyAboveTheMinimumDepth)
{
	ASSERT_EQ (static_cast<float> (0.05 * 0.01), DriveSection::kMinShapingDepth);
	Settings s;
	s.overdriveOn = true;
	s.overdrivePercent = 0.05; // depth 0.0005 at full level weight
	auto atLimit = preparedSection (s);
	s.overdrivePercent = 0.06;
	auto above = preparedSection (s);

	float l = 0.f, r = 0.f;
	for (int i = 0; i < 100; ++i)
	{
		const float x = (i % 10 < 5) ? 0.5f : -0.5f; // a square well above 0.35
		l = x;
		r = x;
		atLimit->processSample (l, r, 0.5f);
		float l2 = x, r2 = x;
		above->processSample (l2, r2, 0.5f);
	}
	EXPECT_TRUE (atLimit->getOverdriveOversampler ().isHistoryClear ());
	EXPECT_EQ (atLimit->getBlockDepth (), 0.0005f);
	EXPECT_FALSE (above->getOverdriveOversampler ().isHistoryClear ());

	// Without shaping only the tone blend moves the signal: (tone - y) x 0.0005 x 0.5 is at
	// most 0.00025 of a unit step, but not nothing.
	Settings none;
	none.overdriveOn = true;
	none.overdrivePercent = 0.0;
	auto zero = preparedSection (none);
	float lz = 0.f, rz = 0.f;
	for (int i = 0; i < 100; ++i)
	{
		lz = (i % 10 < 5) ? 0.5f : -0.5f;
		rz = lz;
		zero->processSample (lz, rz, 0.5f);
	}
	EXPECT_NE (l, lz);
	EXPECT_NEAR (l, lz, 0.00025);
}

TEST (DriveSection, MeterDepthNeverAboveOne)
{
	Settings s;
	s.overdriveOn = s.distortionOn = s.fuzzOn = true;
	s.overdrivePercent = s.distortionPercent = s.fuzzPercent = 100.0;
	auto section = preparedSection (s);
	section->setOversampleStages (5);
	for (float p : {0.1f, 0.5f, 4.f, 1e6f})
	{
		float l = p, r = -p;
		section->processSample (l, r, p);
		EXPECT_LE (section->getBlockDepth (), 1.f);
		EXPECT_TRUE (std::isfinite (l) && std::isfinite (r));
	}
	EXPECT_EQ (section->getBlockDepth (), 1.f);
	// the largest depth of the block, reset by the next block
	section->prepareBlock (s, kFs);
	EXPECT_EQ (section->getBlockDepth (), 0.f);
}

// Activation's reset: nothing of the past survives, so the same input gives the same
// output as a fresh section.
TEST (DriveSection, ResetForgetsEverything)
{
	Settings s;
	s.overdriveOn = s.distortionOn = s.fuzzOn = true;
	s.overdrivePercent = s.distortionPercent = s.fuzzPercent = 70.0;
	const Signal sig = makeSignal (2000, 14);
	auto used = preparedSection (s);
	used->setOversampleStages (3);
	auto fresh = preparedSection (s);
	fresh->setOversampleStages (3);
	for (size_t i = 0; i < 1000; ++i)
	{
		float l = sig.left[i], r = sig.right[i];
		used->processSample (l, r, sig.peak[i]);
	}
	used->reset ();
	EXPECT_TRUE (used->getOverdriveOversampler ().isHistoryClear ());
	EXPECT_EQ (used->getOversampleStages (), 3) << "the stage count is a setting, not state";
	for (size_t i = 1000; i < 2000; ++i)
	{
		float l = sig.left[i], r = sig.right[i];
		float fl = l, fr = r;
		used->processSample (l, r, sig.peak[i]);
		fresh->processSample (fl, fr, sig.peak[i]);
		ASSERT_EQ (l, fl);
		ASSERT_EQ (r, fr);
	}
}

} // namespace
} // namespace BrakCompressorProVST
