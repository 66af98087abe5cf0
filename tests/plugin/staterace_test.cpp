// A project load while audio runs: setState on one thread, process on another. The
// settings and stage counts are handed over without a lock; this must hold up (and stay
// free of data races when built with -fsanitize=thread).
#include "controllertesting.h"

#include "parameters/parameterid.h"
#include "dsp/compressorcore.h"
#include "dsp/oversampling.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace Steinberg;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

TEST (ProcessorStateRace, RestoresWhileProcessing)
{
	// two records that differ in every group, including the character (coefficients),
	// the oversampling (stage counts) and bypass (the block's path)
	RecordFields quiet;
	RecordFields busy;
	busy.inputGainDb = 12.f;
	busy.thresholdDb = -40.f;
	busy.ratioIndex = 10;
	busy.attRelIndex = 1;
	busy.autoMakeup = 1;
	busy.saturationPercent = 100.f;
	busy.overdriveOn = busy.distortionOn = busy.fuzzOn = 1;
	busy.driveFilterHz = 500.f;
	busy.oversampleIndex = 4;
	RecordFields bypassed;
	bypassed.bypass = 1;
	bypassed.oversampleIndex = 0;
	const Bytes records[] = {encode (quiet), encode (busy), encode (bypassed)};

	ProcessorHarness p;
	std::atomic<bool> restoring {true};
	std::atomic<int> blocks {0};
	std::thread audio ([&] {
		std::vector<float> in (64);
		for (size_t i = 0; i < in.size (); ++i)
			in[i] = 0.8f * std::sin (0.2f * static_cast<float> (i));
		bool finite = true;
		while (restoring.load ())
		{
			const auto out = p.render (in, in);
			for (size_t i = 0; i < in.size (); ++i)
				finite = finite && std::isfinite (out.first[i]) && std::isfinite (out.second[i]);
			blocks.fetch_add (1);
		}
		EXPECT_TRUE (finite);
	});

	for (int i = 0; i < 300; ++i)
	{
		EXPECT_EQ (p.restoreState (records[i % 3]), kResultOk);
		// give the audio thread a chance to run between restores
		if (i % 10 == 0)
			std::this_thread::yield ();
	}
	// and let at least one block run after the last restore
	const int seen = blocks.load ();
	while (blocks.load () < seen + 2)
		std::this_thread::yield ();
	restoring.store (false);
	audio.join ();
	EXPECT_GT (blocks.load (), 0);
}

// Spins briefly before yielding: the two threads of a round should start as close
// together as they can, so that their writes interleave.
template <typename Condition>
void waitUntil (Condition done)
{
	for (int spins = 0; !done (); ++spins)
		if (spins > 20000)
			std::this_thread::yield ();
}

// A restore on the main thread against "Oversample" and "Att/Rel" points on the audio
// thread, started together round after round. Whatever the interleaving, once both are
// done the next block must run the stage counts and envelope coefficients that the
// settings (and so the editor and the saved project) say.
TEST (ProcessorStateRace, ChainFollowsTheSettingsAfterRestoresRaceAutomation)
{
	RecordFields slowOff;
	slowOff.attRelIndex = 0;
	slowOff.oversampleIndex = 0; // OFF
	RecordFields fast32;
	fast32.attRelIndex = 1;
	fast32.oversampleIndex = 4; // 32X
	const Bytes records[] = {encode (slowOff), encode (fast32)};
	// the points always say something other than the record restored beside them
	const double pointOversample[] = {0.75, 0.25}; // 16X, 4X
	const double pointAttRel[] = {1.0, 0.0};

	constexpr int kRounds = 20000;
	ProcessorHarness p;
	std::atomic<int> started {-1};
	std::atomic<int> finished {-1};
	std::thread audio ([&] {
		using namespace Steinberg::Vst;
		for (int round = 0; round < kRounds; ++round)
		{
			waitUntil ([&] { return started.load () >= round; });
			ParameterChanges changes (2);
			int32 index = 0;
			changes.addParameterData (kParamOversample, index)
			    ->addPoint (0, pointOversample[round % 2], index);
			changes.addParameterData (kParamAttRel, index)->addPoint (0, pointAttRel[round % 2], index);
			ProcessData data {};
			data.processMode = kRealtime;
			data.symbolicSampleSize = kSample32;
			data.inputParameterChanges = &changes;
			p.processor->process (data);
			finished.store (round);
		}
	});

	int wrongRounds = 0;
	for (int round = 0; round < kRounds; ++round)
	{
		started.store (round);
		// a start offset that sweeps through the length of a block, round by round, so
		// that some rounds meet the audio thread's writes whatever the machine's timing
		for (volatile int delay = (round / 2) % 64 * 8; delay > 0;)
			delay = delay - 1;
		EXPECT_EQ (p.restoreState (records[round % 2]), kResultOk);
		waitUntil ([&] { return finished.load () >= round; });

		p.change ({}); // quiet: a block without points
		const Settings s = p.settings ();
		CompressorCore expected;
		expected.updateEnvelopeCoefficients (s.attRelIndex, 48000.0);
		const CompressorCore& running = p.processor->signalChain ().getCompressor ();
		const bool right =
		    p.processor->signalChain ().getOversampleStages () ==
		        stagesForOversampleIndex (s.oversampleIndex) &&
		    running.getAttackCoeff () == expected.getAttackCoeff () &&
		    running.getReleaseCoeff () == expected.getReleaseCoeff () &&
		    running.getLevelCoeff () == expected.getLevelCoeff ();
		wrongRounds += right ? 0 : 1;
	}
	audio.join ();
	EXPECT_EQ (wrongRounds, 0);
}

} // namespace
