// A project load while audio runs: setState on one thread, process on another. The
// settings and stage counts are handed over without a lock; this must hold up (and stay
// free of data races when built with -fsanitize=thread).
#include "controllertesting.h"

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

} // namespace
