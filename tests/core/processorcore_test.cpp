// The core's block frame as any format hands it blocks: what is skipped, what bypass copies
// and meters, and that a skipped block still takes the block's settings in.
#include "core/processorcore.h"
#include "dsp/meterscale.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BrakCompressorProVST;

namespace {

struct Buffers
{
	// The input repeats every 13 frames, from -0.6 to 0.6 on channel 0 and scaled by 2 and 3 on
	// the next two. The output starts at 7, which no input sample reaches, so an untouched sample
	// can be told from a copied one.
	explicit Buffers (int channels, int frames)
	: in (size_t (channels), std::vector<float> (size_t (frames))),
	  out (size_t (channels), std::vector<float> (size_t (frames), 7.f))
	{
		for (int c = 0; c < channels; ++c)
		{
			for (int i = 0; i < frames; ++i)
				in[size_t (c)][size_t (i)] = float ((i % 13) - 6) * 0.1f * float (c + 1);
			inPointers.push_back (in[size_t (c)].data ());
			outPointers.push_back (out[size_t (c)].data ());
		}
	}
	// The counts are passed on unchecked, which lets a test claim 0 or -5 frames over real
	// buffers. The block only borrows the pointers, so the Buffers object must outlive its use.
	AudioBlock block (int channels, int frames) const
	{
		return {inPointers.data (), outPointers.data (), channels, frames};
	}
	std::vector<std::vector<float>> in, out;
	// These point into the vectors above: resizing a channel would leave them dangling, and a
	// copied Buffers would still point at the original's samples.
	std::vector<const float*> inPointers;
	std::vector<float*> outPointers;
};

TEST (ProcessorCore, BlocksWithNothingToRunAreSkippedUntouched)
{
	ProcessorCore core;
	core.activate ();
	Buffers b (2, 64);
	MeterValues meters;
	// A marker value: if it is still there at the end, no skipped block wrote this meter.
	meters.inputLeft = -1.f;

	EXPECT_EQ (core.process (b.block (2, 0), meters), BlockOutcome::skipped);
	EXPECT_EQ (core.process (b.block (2, -5), meters), BlockOutcome::skipped);
	EXPECT_EQ (core.process (b.block (0, 64), meters), BlockOutcome::skipped);
	EXPECT_EQ (core.process ({nullptr, b.outPointers.data (), 2, 64}, meters), BlockOutcome::skipped);
	EXPECT_EQ (core.process ({b.inPointers.data (), nullptr, 2, 64}, meters), BlockOutcome::skipped);
	// One null channel is enough to skip the whole block. This case comes last because it alters
	// the shared pointer list.
	b.outPointers[1] = nullptr;
	EXPECT_EQ (core.process (b.block (2, 64), meters), BlockOutcome::skipped);

	EXPECT_EQ (meters.inputLeft, -1.f);
	for (const auto& channel : b.out)
		for (float x : channel)
			ASSERT_EQ (x, 7.f);
}

TEST (ProcessorCore, SkippedBlockStillTakesTheSettingsIn)
{
	ProcessorCore core;
	core.setPlainValue (kParamOversample, 4.0); // "32X"
	MeterValues meters;
	// An empty block is enough to carry the setting over, even without activate. Index 4 means 5
	// stages, and 2^5 = 32 matches the label.
	core.process ({}, meters);
	EXPECT_EQ (core.currentSettings ().oversampleIndex, 4);
	EXPECT_EQ (core.signalChain ().getOversampleStages (), 5);
}

// Bypass copies every channel, extra ones included, and meters the first two raw.
TEST (ProcessorCore, BypassCopiesEveryChannelAndMetersTheRawInput)
{
	ProcessorCore core;
	core.activate ();
	core.setPlainValue (kParamBypass, 1.0);
	Buffers b (3, 100);
	MeterValues meters;
	ASSERT_EQ (core.process (b.block (3, 100), meters), BlockOutcome::bypassed);
	for (size_t c = 0; c < 3; ++c)
		EXPECT_EQ (b.out[c], b.in[c]) << "channel " << c;
	EXPECT_EQ (meters.gainReduction, 0.f);
	EXPECT_EQ (meters.drive, 0.f);
	// 100 frames hold seven full periods, so the peaks are reached: 6 * 0.1 = 0.6, doubled to 1.2
	// on channel 1. Channel 2 peaks at 1.8 and must not show in either meter.
	EXPECT_EQ (meters.inputLeft, levelToMeter (0.6f));
	EXPECT_EQ (meters.inputRight, levelToMeter (1.2f));
	EXPECT_EQ (meters.outputLeft, meters.inputLeft);
	EXPECT_EQ (meters.outputRight, meters.inputRight);
}

TEST (ProcessorCore, MonoBypassMetersChannelZeroOnBothSides)
{
	ProcessorCore core;
	core.setPlainValue (kParamBypass, 1.0);
	Buffers b (1, 50);
	MeterValues meters;
	ASSERT_EQ (core.process (b.block (1, 50), meters), BlockOutcome::bypassed);
	EXPECT_EQ (b.out[0], b.in[0]);
	EXPECT_EQ (meters.inputRight, meters.inputLeft);
	EXPECT_EQ (meters.outputRight, meters.inputLeft);
}

// The state record is the settings narrowed to float, and a restore applies only the
// groups the record holds.
TEST (ProcessorCore, StateRecordRoundTripAndPartialRestore)
{
	ProcessorCore source;
	source.setPlainValue (kParamThreshold, -41.7);
	source.setPlainValue (kParamFuzzOn, 1.0);
	source.setPlainValue (kParamDriveFilter, 432.1);
	const StateRecord record = source.stateRecord ();
	// The literal is a float on purpose: -41.7 has no exact binary form, and the record holds the
	// nearest float.
	EXPECT_EQ (record.thresholdDb, -41.7f);
	EXPECT_EQ (record.fuzzOn, 1);
	EXPECT_EQ (record.driveFilterHz, 432.1f);

	ProcessorCore partial;
	StateGroups groups;
	groups.compressor = true; // the drive group and the rest missing
	partial.restoreState (record, groups);
	// The restored double keeps the float's rounding, about -41.7000008, so comparing with plain
	// -41.7 would fail.
	EXPECT_EQ (partial.currentSettings ().thresholdDb, double (-41.7f));
	EXPECT_FALSE (partial.currentSettings ().fuzzOn);
	// The record holds 432.1 and fuzz on, but with the drive group unset both settings keep their
	// start values.
	EXPECT_EQ (partial.currentSettings ().driveFilterHz, 80.0);

	ProcessorCore none;
	// A default StateGroups selects nothing, so the threshold stays at its start value of -20
	// although the record holds another.
	none.restoreState (record, StateGroups {});
	EXPECT_EQ (none.currentSettings ().thresholdDb, -20.0);
}

} // namespace
