// The signal chain with drive stages on works in runs (compressor, then the drive section
// over the run, then the output stage); it must give exactly what one sample after the
// other through the same parts gives, make-up included.

#include "dsp/compressorcore.h"
#include "dsp/drivesection.h"
#include "dsp/signalchain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace BrakCompressorProVST {
namespace {

constexpr double kFs = 48000.0;

TEST (SignalChainWithDrive, RunsEqualOneSampleAfterTheOther)
{
	Settings s;
	s.inputGainDb = 6.0;
	s.thresholdDb = -30.0;
	s.ratioIndex = 4;
	s.saturationPercent = 60.0;
	s.autoMakeup = true; // reads the input tracker of the same sample
	s.outputGainDb = -3.0;
	s.overdriveOn = s.distortionOn = s.fuzzOn = true;
	s.overdrivePercent = 70.0;
	s.distortionPercent = 40.0;
	s.fuzzPercent = 90.0;
	s.driveFilterHz = 150.0;

	// a swelling two-tone signal with noise, loud enough to compress and drive
	std::mt19937 rng (21);
	std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
	const size_t total = 9000;
	std::vector<float> inL (total), inR (total);
	for (size_t i = 0; i < total; ++i)
	{
		const double t = static_cast<double> (i) / kFs;
		const double env = 0.5 - 0.5 * std::cos (2.0 * M_PI * 8.0 * t);
		inL[i] = static_cast<float> (env * 0.7 * std::sin (2.0 * M_PI * 180.0 * t)) + noise (rng);
		inR[i] = static_cast<float> (env * 0.5 * std::sin (2.0 * M_PI * 1300.0 * t)) + noise (rng);
	}

	for (int32_t stages : {0, 2, 5})
	{
		auto chain = std::make_unique<SignalChain> ();
		chain->setSampleRate (kFs);
		chain->updateEnvelopeCoefficients (s.attRelIndex);
		chain->reset ();
		chain->setOversampleStages (stages);

		auto compressor = std::make_unique<CompressorCore> ();
		auto drive = std::make_unique<DriveSection> ();
		compressor->updateEnvelopeCoefficients (s.attRelIndex, kFs);
		compressor->reset ();
		drive->setOversampleStages (stages);

		std::vector<float> outL (total), outR (total);
		const size_t lengths[] = {512, 1, 100, 64, 65, 2000};
		size_t next = 0;
		for (size_t start = 0, n = 0; start < total; start += n)
		{
			n = std::min (lengths[next++ % 6], total - start);
			BlockMeters meters;
			chain->process (s, inL.data () + start, inR.data () + start, outL.data () + start,
			                outR.data () + start, static_cast<int32_t> (n), meters);

			compressor->prepareBlock (s, kFs);
			drive->prepareBlock (s, kFs);
			BlockMeters expected;
			for (size_t i = start; i < start + n; ++i)
			{
				const CompressorCore::Input x = compressor->inputStage (inL[i], inR[i]);
				expected.inputPeakL = std::max (expected.inputPeakL, std::fabs (x.xL));
				expected.inputPeakR = std::max (expected.inputPeakR, std::fabs (x.xR));
				float yL = x.xL, yR = x.xR;
				compressor->compress (yL, yR, x.peak);
				drive->processSample (yL, yR, x.peak);
				compressor->outputStage (yL, yR);
				ASSERT_EQ (outL[i], yL) << stages << " stages, sample " << i;
				ASSERT_EQ (outR[i], yR) << stages << " stages, sample " << i;
				expected.outputPeakL = std::max (expected.outputPeakL, std::fabs (yL));
				expected.outputPeakR = std::max (expected.outputPeakR, std::fabs (yR));
			}
			EXPECT_EQ (meters.inputPeakL, expected.inputPeakL);
			EXPECT_EQ (meters.inputPeakR, expected.inputPeakR);
			EXPECT_EQ (meters.outputPeakL, expected.outputPeakL);
			EXPECT_EQ (meters.outputPeakR, expected.outputPeakR);
			EXPECT_EQ (meters.driveDepth, drive->getBlockDepth ());
			EXPECT_EQ (meters.gainReductionDb, compressor->getGainReductionDb ());
		}
		EXPECT_GT (chain->getDrive ().getBlockDepth (), 0.5f) << "the stages were driven";
	}
}

// In place and mono (left and right the same buffers), as the processor runs a mono bus.
TEST (SignalChainWithDrive, MonoInPlaceEqualsSeparateBuffers)
{
	Settings s;
	s.overdriveOn = s.fuzzOn = true;
	s.autoMakeup = true;
	std::vector<float> in (3000);
	for (size_t i = 0; i < in.size (); ++i)
		in[i] = static_cast<float> (0.6 * std::sin (0.01 * static_cast<double> (i) * (1.0 + i * 1e-4)));

	auto inPlace = std::make_unique<SignalChain> ();
	auto separate = std::make_unique<SignalChain> ();
	for (SignalChain* c : {inPlace.get (), separate.get ()})
	{
		c->setSampleRate (kFs);
		c->updateEnvelopeCoefficients (0);
		c->reset ();
	}
	std::vector<float> buffer = in;
	std::vector<float> out (in.size ());
	for (size_t start = 0; start < in.size (); start += 700)
	{
		const auto n = static_cast<int32_t> (std::min<size_t> (700, in.size () - start));
		BlockMeters m1, m2;
		float* b = buffer.data () + start;
		inPlace->process (s, b, b, b, b, n, m1);
		separate->process (s, in.data () + start, in.data () + start, out.data () + start,
		                   out.data () + start, n, m2);
	}
	EXPECT_EQ (buffer, out);
}

} // namespace
} // namespace BrakCompressorProVST
