// The processor's state record: byte layout, the four read groups of shorter records,
// stored switches and indices, and restores that reach the signal chain.
#include "controllertesting.h"

#include "dsp/compressorcore.h"
#include "vst3/processor/staterecordstream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

// Every field away from the construction defaults, the float ones not exact in binary.
RecordFields unusualRecord ()
{
	// The percentages all differ, and so do the three indices, so a restore that mixes up two of
	// them shows. The switches are all 1, so a mix-up among those does not show with this record.
	RecordFields f;
	f.inputGainDb = 3.3f;
	f.thresholdDb = -41.7f;
	f.ratioIndex = 7;
	f.attRelIndex = 1;
	f.autoMakeup = 1;
	f.outputGainDb = -5.55f;
	f.saturationPercent = 66.6f;
	f.bypass = 1;
	f.overdriveOn = 1;
	f.overdrivePercent = 12.3f;
	f.distortionOn = 1;
	f.distortionPercent = 45.6f;
	f.fuzzOn = 1;
	f.fuzzPercent = 78.9f;
	f.driveFilterHz = 432.1f;
	f.oversampleIndex = 3;
	return f;
}

// What the processor holds after restoring `f` completely.
void expectSettings (const Settings& s, const RecordFields& f)
{
	// Compared without a tolerance: widening a float32 to double is exact, so a restored value has
	// to equal the stored one to the last bit.
	EXPECT_EQ (s.inputGainDb, f.inputGainDb);
	EXPECT_EQ (s.thresholdDb, f.thresholdDb);
	EXPECT_EQ (s.ratioIndex, f.ratioIndex);
	EXPECT_EQ (s.attRelIndex, f.attRelIndex);
	// The record stores a switch as an int32 and the settings hold it as on or off, so the
	// comparison repeats the rule for reading it: above zero is on.
	EXPECT_EQ (s.autoMakeup, f.autoMakeup > 0);
	EXPECT_EQ (s.outputGainDb, f.outputGainDb);
	EXPECT_EQ (s.saturationPercent, f.saturationPercent);
	EXPECT_EQ (s.bypass, f.bypass > 0);
	EXPECT_EQ (s.overdriveOn, f.overdriveOn > 0);
	EXPECT_EQ (s.overdrivePercent, f.overdrivePercent);
	EXPECT_EQ (s.distortionOn, f.distortionOn > 0);
	EXPECT_EQ (s.distortionPercent, f.distortionPercent);
	EXPECT_EQ (s.fuzzOn, f.fuzzOn > 0);
	EXPECT_EQ (s.fuzzPercent, f.fuzzPercent);
	EXPECT_EQ (s.driveFilterHz, f.driveFilterHz);
	EXPECT_EQ (s.oversampleIndex, f.oversampleIndex);
}

TEST (ProcessorState, RecordIsWrittenBackByteForByte)
{
	ProcessorHarness p;
	const Bytes record = encode (unusualRecord ());
	ASSERT_EQ (p.restoreState (record), kResultOk);
	// Checked before saving, because the byte comparison alone would also pass if reading and
	// writing swapped the same two fields.
	expectSettings (p.settings (), unusualRecord ());
	// The bytes can only match because every index is inside its list and every switch is 1. A
	// clamped index or a switch stored as 2 would be written back differently.
	EXPECT_EQ (p.saveState (), record);
}

TEST (ProcessorState, RoundTripKeepsEverySettingToFloat32)
{
	ProcessorHarness from;
	// normalised values whose plain values are not float-exact
	from.change ({{kParamInputGain, 0.3},  {kParamThreshold, 0.123},  {kParamRatio, 0.7},
	              {kParamAttRel, 1.0},     {kParamAutoMakeup, 1.0},   {kParamOutputGain, 0.61},
	              {kParamSaturation, 0.333}, {kParamBypass, 1.0},     {kParamOverdriveOn, 1.0},
	              {kParamOverdrive, 0.17}, {kParamDistortionOn, 1.0}, {kParamDistortion, 0.29},
	              {kParamFuzzOn, 1.0},     {kParamFuzz, 0.91},        {kParamDriveFilter, 0.0777},
	              {kParamOversample, 0.5}});
	const Bytes record = from.saveState ();
	ASSERT_EQ (record.size (), static_cast<size_t> (kStateRecordBytes));

	ProcessorHarness to;
	ASSERT_EQ (to.restoreState (record), kResultOk);
	const Settings a = from.settings ();
	const Settings b = to.settings ();
	// The record holds float32, so the source's value is narrowed before comparing. Input gain 0.3
	// is 0.3 x 48 - 24 = -9.6 dB, which float32 can only approximate, and the restored side holds
	// that approximation.
	auto f32 = [] (double v) { return static_cast<double> (static_cast<float> (v)); };
	EXPECT_EQ (b.inputGainDb, f32 (a.inputGainDb));
	EXPECT_EQ (b.thresholdDb, f32 (a.thresholdDb));
	EXPECT_EQ (b.ratioIndex, a.ratioIndex);
	EXPECT_EQ (b.attRelIndex, a.attRelIndex);
	EXPECT_EQ (b.autoMakeup, a.autoMakeup);
	EXPECT_EQ (b.outputGainDb, f32 (a.outputGainDb));
	EXPECT_EQ (b.saturationPercent, f32 (a.saturationPercent));
	EXPECT_EQ (b.bypass, a.bypass);
	EXPECT_EQ (b.overdriveOn, a.overdriveOn);
	EXPECT_EQ (b.overdrivePercent, f32 (a.overdrivePercent));
	EXPECT_EQ (b.distortionOn, a.distortionOn);
	EXPECT_EQ (b.distortionPercent, f32 (a.distortionPercent));
	EXPECT_EQ (b.fuzzOn, a.fuzzOn);
	EXPECT_EQ (b.fuzzPercent, f32 (a.fuzzPercent));
	EXPECT_EQ (b.driveFilterHz, f32 (a.driveFilterHz));
	EXPECT_EQ (b.oversampleIndex, a.oversampleIndex);
	to.change ({}); // the chain follows the restored settings from the next block on
	// Normalised 0.5 over five entries is index 2. From index 1 up the stage count is the index
	// plus one, so index 2 gives 3; index 0, "OFF", gives no stages.
	EXPECT_EQ (to.processor->signalChain ().getOversampleStages (), 3); // "8X"
}

TEST (ProcessorState, FieldsSitAtTheirLittleEndianOffsets)
{
	ProcessorHarness p;
	ASSERT_EQ (p.restoreState (encode (unusualRecord ())), kResultOk);
	const Bytes record = p.saveState ();
	auto int32At = [&] (int32_t offset) {
		uint32_t bits = 0;
		// Built up lowest byte first, so the check does not depend on the host's byte order. The
		// cast to uint8_t keeps a negative char from being sign-extended over the higher bytes.
		for (int i = 0; i < 4; ++i)
			bits |= static_cast<uint32_t> (static_cast<uint8_t> (record[offset + i])) << (8 * i);
		return static_cast<int32_t> (bits);
	};
	auto floatAt = [&] (int32_t offset) {
		const int32_t bits = int32At (offset);
		float v;
		// Copies the bit pattern into the float; a cast from the int32 would convert its numeric
		// value instead.
		std::memcpy (&v, &bits, 4);
		return v;
	};
	EXPECT_EQ (floatAt (StateOffset::thresholdDb), -41.7f);
	EXPECT_EQ (int32At (StateOffset::ratioIndex), 7);
	EXPECT_EQ (int32At (StateOffset::bypass), 1);
	EXPECT_EQ (floatAt (StateOffset::fuzzPercent), 78.9f);
	EXPECT_EQ (floatAt (StateOffset::driveFilterHz), 432.1f);
	EXPECT_EQ (int32At (StateOffset::oversampleIndex), 3);
}

// Records that end early, restored over a processor whose every setting differs.
TEST (ProcessorState, ShortRecordsApplyTheirCompleteGroups)
{
	struct Case
	{
		size_t bytes;
		tresult result;
		// Bytes 0 to 27, the seven fields from input gain to saturation. Without all of them the
		// restore fails and changes nothing.
		bool groupA;
		// Bytes 28 to 31. A record that ends before or inside this field is still accepted, but
		// bypass is then turned off.
		bool bypassRead;
		// Bytes 32 to 55, the three drive switches with their amounts, applied together or not at
		// all: at 52 bytes only the fuzz amount is missing, yet all six keep their earlier values.
		bool groupB;
		// Bytes 56 to 59, the drive filter alone.
		bool groupC;
		// Bytes 60 to 63, the oversampling index alone; 63 bytes leave it as it was.
		bool groupD;
	};
	const Case cases[] = {
	    {0, kResultFalse, false, false, false, false, false},
	    {24, kResultFalse, false, false, false, false, false},
	    {27, kResultFalse, false, false, false, false, false},
	    {28, kResultOk, true, false, false, false, false},
	    {30, kResultOk, true, false, false, false, false},
	    {32, kResultOk, true, true, false, false, false},
	    {52, kResultOk, true, true, false, false, false},
	    {56, kResultOk, true, true, true, false, false},
	    {60, kResultOk, true, true, true, true, false},
	    {63, kResultOk, true, true, true, true, false},
	    {64, kResultOk, true, true, true, true, true},
	};
	const RecordFields before = unusualRecord ();
	RecordFields after; // the construction defaults, but bypass on
	// Bypass is on in both records, so finding it off after 28 or 30 bytes can only mean that the
	// restore itself cleared it.
	after.bypass = 1;
	for (const Case& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.bytes) + " bytes");
		ProcessorHarness p;
		ASSERT_EQ (p.restoreState (encode (before)), kResultOk);
		EXPECT_EQ (p.restoreState (encode (after, c.bytes)), c.result);

		// Starts from the earlier record, since a group that is not read keeps its values; a
		// failed restore has to leave all of them.
		RecordFields expected = before;
		if (c.groupA)
		{
			expected.inputGainDb = after.inputGainDb;
			expected.thresholdDb = after.thresholdDb;
			expected.ratioIndex = after.ratioIndex;
			expected.attRelIndex = after.attRelIndex;
			expected.autoMakeup = after.autoMakeup;
			expected.outputGainDb = after.outputGainDb;
			expected.saturationPercent = after.saturationPercent;
			expected.bypass = c.bypassRead ? after.bypass : 0;
		}
		if (c.groupB)
		{
			expected.overdriveOn = after.overdriveOn;
			expected.overdrivePercent = after.overdrivePercent;
			expected.distortionOn = after.distortionOn;
			expected.distortionPercent = after.distortionPercent;
			expected.fuzzOn = after.fuzzOn;
			expected.fuzzPercent = after.fuzzPercent;
		}
		if (c.groupC)
			expected.driveFilterHz = after.driveFilterHz;
		if (c.groupD)
			expected.oversampleIndex = after.oversampleIndex;
		expectSettings (p.settings (), expected);
		p.change ({});
		EXPECT_EQ (p.processor->signalChain ().getOversampleStages (),
		           c.groupD ? 2 : 4); // "4X" or the "16X" from before
	}
}

TEST (ProcessorState, StoredSwitchesAboveZeroAreOn)
{
	// The negative values tell "above zero" apart from "not zero": -1 and INT32_MIN have to read
	// as off.
	for (const int32_t stored : {2, 1, 0, -1, INT32_MIN})
	{
		SCOPED_TRACE (stored);
		RecordFields f;
		f.autoMakeup = f.bypass = f.overdriveOn = f.distortionOn = f.fuzzOn = stored;
		ProcessorHarness p;
		ASSERT_EQ (p.restoreState (encode (f)), kResultOk);
		const Settings s = p.settings ();
		const bool on = stored > 0;
		EXPECT_EQ (s.autoMakeup, on);
		EXPECT_EQ (s.bypass, on);
		EXPECT_EQ (s.overdriveOn, on);
		EXPECT_EQ (s.distortionOn, on);
		EXPECT_EQ (s.fuzzOn, on);
		// written back as 1 or 0
		const Bytes saved = p.saveState ();
		// The lowest byte comes first, so this one char tells 1 from 0; a stored 2 comes back as
		// 1.
		EXPECT_EQ (saved[StateOffset::bypass], on ? 1 : 0);
	}
}

TEST (ProcessorState, IndicesOutsideTheirListsAreClamped)
{
	struct Case
	{
		int32_t stored;
		int32_t ratio; // list of 11
		int32_t attRel; // list of 2
		int32_t oversample; // list of 5
		int32_t stages;
	};
	const Case cases[] = {
	    {-1, 0, 0, 0, 0},         {-1000, 0, 0, 0, 0},   {2, 2, 1, 2, 3},
	    {5, 5, 1, 4, 5},          {11, 10, 1, 4, 5},     {INT32_MAX, 10, 1, 4, 5},
	    {INT32_MIN, 0, 0, 0, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.stored);
		RecordFields f;
		// One stored number goes to three lists of different lengths, so each needs its own limit:
		// 5 is a valid ratio, but becomes 1 of the two characters and 4 of the five oversampling
		// entries.
		f.ratioIndex = f.attRelIndex = f.oversampleIndex = c.stored;
		ProcessorHarness p;
		ASSERT_EQ (p.restoreState (encode (f)), kResultOk);
		const Settings s = p.settings ();
		EXPECT_EQ (s.ratioIndex, c.ratio);
		EXPECT_EQ (s.attRelIndex, c.attRel);
		EXPECT_EQ (s.oversampleIndex, c.oversample);
		p.change ({});
		EXPECT_EQ (p.processor->signalChain ().getOversampleStages (), c.stages);
		// the clamped character's coefficients
		CompressorCore expected;
		// A separate core, given the clamped index and the rig's 48 kHz, supplies the reference,
		// so a chain that took the raw index would show here.
		expected.updateEnvelopeCoefficients (c.attRel, 48000.0);
		EXPECT_EQ (p.processor->signalChain ().getCompressor ().getAttackCoeff (),
		           expected.getAttackCoeff ());
	}
}

TEST (ProcessorState, GarbageRecordsNeverCrash)
{
	// The fixed seed repeats the same records on each run with the same standard library, so a
	// failure can be reproduced.
	std::mt19937 random (20261217);
	std::uniform_int_distribution<int> byte (0, 255);
	// Lengths up to 80 cover rejected records, every partial group and bytes beyond the 64 of a
	// full record.
	std::uniform_int_distribution<size_t> length (0, 80);
	const std::vector<float> audio (256, 0.5f);
	// One processor takes all 200 records, so a short one leaves it with what earlier garbage set,
	// and the index checks below have to hold then too.
	ProcessorHarness p;
	for (int i = 0; i < 200; ++i)
	{
		Bytes record (length (random));
		for (char& b : record)
			b = static_cast<char> (byte (random));
		const tresult result = p.restoreState (record);
		// Only the length decides the result; out-of-range contents do not make a restore fail.
		EXPECT_EQ (result, record.size () >= 28 ? kResultOk : kResultFalse);
		const Settings s = p.settings ();
		ASSERT_GE (s.ratioIndex, 0);
		ASSERT_LT (s.ratioIndex, kRatioCount);
		ASSERT_GE (s.attRelIndex, 0);
		ASSERT_LT (s.attRelIndex, kAttRelCount);
		ASSERT_GE (s.oversampleIndex, 0);
		ASSERT_LT (s.oversampleIndex, 5);
		// Random bits can make any float field NaN, infinite or huge.
		p.render (audio, audio); // whatever the values, a block runs
	}
}

TEST (ProcessorState, NoStream)
{
	ProcessorHarness p;
	ASSERT_EQ (p.restoreState (encode (unusualRecord ())), kResultOk);
	// A missing stream gives the same result as a record that is too short, and likewise leaves
	// the settings alone.
	EXPECT_EQ (p.processor->setState (nullptr), kResultFalse);
	expectSettings (p.settings (), unusualRecord ());
	// nothing to write to
	EXPECT_EQ (p.processor->getState (nullptr), kInvalidArgument);
}

TEST (ProcessorState, RestoredSettingsDriveTheNextBlock)
{
	ProcessorHarness p;
	RecordFields f;
	f.thresholdDb = -20.f;
	f.ratioIndex = 4; // 4:1
	f.attRelIndex = 1; // "1176": settled within the 0.2 s below
	f.saturationPercent = 0.f;
	ASSERT_EQ (p.restoreState (encode (f)), kResultOk);
	p.change ({}); // the next block takes the restored character's coefficients
	// As a one-pole factor, exp (-10 / 48000) is a time constant of 0.1 s, or 4800 samples.
	EXPECT_FLOAT_EQ (p.processor->signalChain ().getCompressor ().getReleaseCoeff (),
	                 static_cast<float> (std::exp (-10.0 / 48000.0)));

	// -8 dBFS, 12 dB over the threshold at 4:1: 9 dB of reduction
	const float in = static_cast<float> (std::pow (10.0, -8.0 / 20.0));
	// A constant level gives the detector no ripple to follow, so the last of the 9600 samples
	// shows the settled gain: about 0.398 in, 0.141 out.
	const std::vector<float> audio (9600, in);
	const auto out = p.render (audio, audio);
	// the 0.01 dB for settled reductions
	EXPECT_NEAR (20.0 * std::log10 (out.first.back () / in), -9.0, 0.01);
}

} // namespace
