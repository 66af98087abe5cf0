// The signal chain with drive stages on works in runs (compressor, then the drive section
// over the run, then the output stage); it must give exactly what one sample after the
// other through the same parts gives, make-up included. The compressor's rounding does
// not depend on whether a drive stage is on.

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
		CompressorCore::Run one;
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
				// a run of one sample through each part
				one.count = 1;
				one.left[0] = inL[i];
				one.right[0] = inR[i];
				compressor->compressRun (one, expected.inputPeakL, expected.inputPeakR);
				drive->processSample (one.left[0], one.right[0], one.peak[0]);
				float outputPeakL = 0.f, outputPeakR = 0.f; // the test takes its own below
				compressor->outputRun (one, outputPeakL, outputPeakR);
				const float yL = one.left[0], yR = one.right[0];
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

// Everything of the compressor before the drive section (input tracking and gain,
// detection, envelope) rounds the same whether a drive stage is on or not: the envelope
// and the input meters agree bit for bit, block by block.
TEST (SignalChainWithDrive, CompressorRoundsAsWithoutDrive)
{
	Settings plain;
	plain.inputGainDb = 3.0;
	plain.thresholdDb = -35.0;
	plain.ratioIndex = 6;
	plain.attRelIndex = 1;
	plain.saturationPercent = 80.0;
	plain.autoMakeup = true;
	Settings driven = plain;
	driven.overdriveOn = driven.fuzzOn = true;
	driven.overdrivePercent = driven.fuzzPercent = 100.0;

	std::mt19937 rng (5);
	std::uniform_real_distribution<float> noise (-1.f, 1.f);
	const size_t total = 12000;
	std::vector<float> inL (total), inR (total);
	for (size_t i = 0; i < total; ++i)
	{
		// a decaying burst every 2000 samples: attack and release both at work
		const float env = std::exp (-static_cast<float> (i % 2000) / 400.f);
		inL[i] = env * noise (rng);
		inR[i] = 0.5f * env * noise (rng);
	}

	auto withoutDrive = std::make_unique<SignalChain> ();
	auto withDrive = std::make_unique<SignalChain> ();
	for (SignalChain* c : {withoutDrive.get (), withDrive.get ()})
	{
		c->setSampleRate (kFs);
		c->updateEnvelopeCoefficients (plain.attRelIndex);
		c->reset ();
	}
	std::vector<float> outA (total), outB (total), outC (total), outD (total);
	const size_t lengths[] = {512, 1, 100, 64, 65, 2000};
	size_t next = 0;
	for (size_t start = 0, n = 0; start < total; start += n)
	{
		n = std::min (lengths[next++ % 6], total - start);
		const auto count = static_cast<int32_t> (n);
		BlockMeters a, b;
		withoutDrive->process (plain, inL.data () + start, inR.data () + start,
		                       outA.data () + start, outB.data () + start, count, a);
		withDrive->process (driven, inL.data () + start, inR.data () + start,
		                    outC.data () + start, outD.data () + start, count, b);
		ASSERT_EQ (a.gainReductionDb, b.gainReductionDb) << "block at " << start;
		ASSERT_EQ (a.inputPeakL, b.inputPeakL) << "block at " << start;
		ASSERT_EQ (a.inputPeakR, b.inputPeakR) << "block at " << start;
		ASSERT_GT (b.driveDepth, 0.f) << "block at " << start;
	}
	EXPECT_GT (withDrive->getCompressor ().getGainReductionDb (), 3.f) << "the chain compressed";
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

// The block values the chain keeps between blocks (gains, filter coefficients) follow a new
// sample rate: a chain that ran at 48 kHz, then set to 44.1 kHz and reset, gives exactly
// what a new chain at 44.1 kHz gives with the same settings.
TEST (SignalChainWithDrive, AfterARateChangeEqualsANewChain)
{
	Settings s;
	s.overdriveOn = s.distortionOn = s.fuzzOn = true;
	s.inputGainDb = 6.0;
	s.outputGainDb = -3.0;
	s.driveFilterHz = 300.0;
	constexpr double kNewRate = 44100.0;
	std::vector<float> inL (4096), inR (4096); // whole blocks of 64
	for (size_t i = 0; i < inL.size (); ++i)
	{
		inL[i] = static_cast<float> (0.7 * std::sin (0.031 * static_cast<double> (i)));
		inR[i] = static_cast<float> (0.5 * std::sin (0.017 * static_cast<double> (i)));
	}
	auto run = [&] (SignalChain& chain, const Settings& settings, std::vector<float>& outL,
	                std::vector<float>& outR) {
		outL.assign (inL.size (), 0.f);
		outR.assign (inR.size (), 0.f);
		for (size_t start = 0; start < inL.size (); start += 64)
		{
			BlockMeters m;
			chain.process (settings, inL.data () + start, inR.data () + start, outL.data () + start,
			               outR.data () + start, 64, m);
		}
	};

	// As a host's restart at a rate does it.
	auto prepare = [&] (SignalChain& chain, double rate) {
		chain.setSampleRate (rate);
		chain.updateEnvelopeCoefficients (s.attRelIndex);
		chain.reset ();
	};

	auto used = std::make_unique<SignalChain> ();
	prepare (*used, kFs);
	std::vector<float> outL, outR;
	run (*used, s, outL, outR);
	prepare (*used, kNewRate);
	run (*used, s, outL, outR);

	auto fresh = std::make_unique<SignalChain> ();
	prepare (*fresh, kNewRate);
	std::vector<float> freshL, freshR;
	run (*fresh, s, freshL, freshR);
	EXPECT_EQ (outL, freshL);
	EXPECT_EQ (outR, freshR);
}

} // namespace
} // namespace BrakCompressorProVST
