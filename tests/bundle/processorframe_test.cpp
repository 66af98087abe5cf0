// The processor frame through the built bundle: buses, intake, empty and bus-less
// blocks, bypass and the sample size it accepts.
#include "bundletesting.h"

namespace BrakCompressorProVST {
namespace BundleTesting {
namespace {

constexpr int32 kBlock = 128;

// Ratio 1:1, no saturation, no drive and 0 dB gains multiply every sample by gains of
// exactly 1; allow a few float rounding steps of a full-scale sample (2^-24 each).
constexpr float kNeutralTolerance = 4.0f / 16777216.0f;

void expectSame (const std::vector<float>& expected, const float* actual, float tolerance)
{
	for (size_t i = 0; i < expected.size (); ++i)
		ASSERT_NEAR (actual[i], expected[i], tolerance) << "sample " << i;
}

TEST (ProcessorFrame, RefusesSixtyFourBitSamples)
{
	auto module = loadBundle ();
	PluginInstance plugin (module);
	EXPECT_EQ (plugin.processor ().canProcessSampleSize (kSample32), kResultOk);
	EXPECT_EQ (plugin.processor ().canProcessSampleSize (kSample64), kResultFalse);
	ProcessSetup setup {kRealtime, kSample64, 512, 48000.0};
	EXPECT_EQ (plugin.processor ().setupProcessing (setup), kResultFalse);
	setup.symbolicSampleSize = kSample32;
	EXPECT_EQ (plugin.processor ().setupProcessing (setup), kResultOk);
}

TEST (ProcessorFrame, ReportsNoLatencyAndNoTail)
{
	auto module = loadBundle ();
	PluginInstance plugin (module);
	EXPECT_EQ (plugin.processor ().getLatencySamples (), 0u);
	EXPECT_EQ (plugin.processor ().getTailSamples (), 0u);
}

TEST (ProcessorFrame, NeutralSettingsPassAudioThrough)
{
	RunningPlugin p;
	ASSERT_EQ (p.processor.inputChannels (), 2);
	ASSERT_EQ (p.processor.outputChannels (), 2);
	ASSERT_EQ (p.run (kBlock, neutralSettings ()), kResultOk);
	for (int block = 0; block < 4; ++block)
	{
		ASSERT_EQ (p.run (kBlock), kResultOk);
		for (int32 c = 0; c < 2; ++c)
			expectSame (copyOf (p.processor.inputChannel (c), kBlock),
			            p.processor.outputChannel (c), kNeutralTolerance);
	}
}

// A mono bus pair runs the stereo chain on two copies of channel 0, so its output is the
// left output of a stereo run whose two inputs are equal.
TEST (ProcessorFrame, MonoRunsTheStereoChainOnChannelZero)
{
	const std::vector<ParameterPoint> busy = {
	    {kParamThreshold, 0.4, 0},  {kParamRatio, 0.6, 0},      {kParamSaturation, 0.6, 0},
	    {kParamInputGain, 0.65, 0}, {kParamOverdriveOn, 1.0, 0}, {kParamFuzzOn, 1.0, 0},
	};
	RunningPlugin mono (1);
	RunningPlugin stereo (2);
	ASSERT_EQ (mono.processor.inputChannels (), 1);
	ASSERT_EQ (mono.processor.outputChannels (), 1);
	for (const auto& p : busy)
	{
		mono.processor.addChange (p);
		stereo.processor.addChange (p);
	}
	bool changed = false;
	for (int block = 0; block < 8; ++block)
	{
		fillSignal (mono.processor.inputChannel (0), kBlock, 0, block * kBlock);
		fillSignal (stereo.processor.inputChannel (0), kBlock, 0, block * kBlock);
		fillSignal (stereo.processor.inputChannel (1), kBlock, 0, block * kBlock);
		ASSERT_EQ (mono.processor.processBlock (kBlock), kResultOk);
		ASSERT_EQ (stereo.processor.processBlock (kBlock), kResultOk);
		// Both runs do the same single-precision arithmetic on the same samples.
		for (int32 i = 0; i < kBlock; ++i)
		{
			ASSERT_EQ (mono.processor.outputChannel (0)[i], stereo.processor.outputChannel (0)[i])
			    << "block " << block << " sample " << i;
			changed = changed || std::fabs (mono.processor.outputChannel (0)[i] -
			                                mono.processor.inputChannel (0)[i]) > 1e-3f;
		}
	}
	EXPECT_TRUE (changed) << "the settings above should have changed the signal";
}

// Output gain +6 dB makes processed audio differ from bypassed audio by a factor of about
// two, so a single block shows which value of "Bypass" the intake took.
struct BypassCase
{
	const char* name;
	std::vector<double> points; // values of one "Bypass" queue, in sample order
	bool bypassed;
};

class BypassIntake : public testing::TestWithParam<BypassCase>
{
};

TEST_P (BypassIntake, TakesTheLastPointWithAStrictHalfwayRule)
{
	const BypassCase& c = GetParam ();
	RunningPlugin p;
	ASSERT_EQ (p.run (kBlock, neutralSettings ()), kResultOk);
	const double plusSixDb = (6.0 + 24.0) / 48.0;
	p.processor.addChange ({kParamOutputGain, plusSixDb, 0});

	int32 index = 0;
	IParamValueQueue* queue = p.processor.inputChanges ().addParameterData (kParamBypass, index);
	ASSERT_NE (queue, nullptr);
	int32 offset = 0;
	for (double value : c.points)
		queue->addPoint (offset += 10, value, index);
	ASSERT_EQ (p.run (kBlock), kResultOk);

	const float gain = c.bypassed ? 1.0f : float (std::pow (10.0, 6.0 / 20.0));
	for (int32 ch = 0; ch < 2; ++ch)
	{
		const float* in = p.processor.inputChannel (ch);
		const float* out = p.processor.outputChannel (ch);
		for (int32 i = 0; i < kBlock; ++i)
			// Relative float rounding of one gain multiplication, with headroom.
			ASSERT_NEAR (out[i], gain * in[i], 1e-6f) << "channel " << ch << " sample " << i;
	}
}

INSTANTIATE_TEST_SUITE_P (
    LastPoint, BypassIntake,
    testing::Values (BypassCase {"OnOnOff", {1.0, 1.0, 0.0}, false},
                     BypassCase {"OffOffOn", {0.0, 0.0, 1.0}, true},
                     BypassCase {"ExactlyHalfIsOff", {1.0, 0.5}, false},
                     BypassCase {"JustAboveHalfIsOn", {0.0, 0.500001}, true}),
    [] (const testing::TestParamInfo<BypassCase>& info) { return info.param.name; });

// Intake conversions, read back from the processor's state record.
struct IntakeCase
{
	const char* name;
	ParamID id;
	std::vector<double> points;
	size_t offset; // field in the state record
	bool isInt;
	double expected;
};

class IntakeRounding : public testing::TestWithParam<IntakeCase>
{
};

TEST_P (IntakeRounding, StoresThePlainValueOfTheLastPoint)
{
	const IntakeCase& c = GetParam ();
	RunningPlugin p;
	if (!readState (p.plugin.component ()))
		GTEST_SKIP () << "the processor writes no state record yet";
	int32 index = 0;
	IParamValueQueue* queue = p.processor.inputChanges ().addParameterData (c.id, index);
	ASSERT_NE (queue, nullptr);
	int32 offset = 0;
	for (double value : c.points)
		queue->addPoint (offset += 5, value, index);
	ASSERT_EQ (p.run (kBlock), kResultOk);

	const auto record = readState (p.plugin.component ());
	ASSERT_TRUE (record);
	if (c.isInt)
		EXPECT_EQ (record->intAt (c.offset), int32_t (c.expected));
	else // the record holds float32: the float rounding of the plain value
		EXPECT_EQ (record->floatAt (c.offset), float (c.expected));
}

INSTANTIATE_TEST_SUITE_P (
    Points, IntakeRounding,
    testing::Values (
        IntakeCase {"RatioNinetyFiveHundredthsIsInf", kParamRatio, {0.95}, 8, true, 10},
        IntakeCase {"RatioFourHundredthsIsOneToOne", kParamRatio, {0.04}, 8, true, 0},
        IntakeCase {"RatioAboveOneClamps", kParamRatio, {1.2}, 8, true, 10},
        IntakeCase {"RatioRoundsToNearest", kParamRatio, {0.149}, 8, true, 1},
        IntakeCase {"RatioLastOfThreePoints", kParamRatio, {0.1, 0.9, 0.3}, 8, true, 3},
        IntakeCase {"AttRelHalfIs1176", kParamAttRel, {0.5}, 12, true, 1},
        IntakeCase {"AttRelBelowHalfIsLa2a", kParamAttRel, {0.49}, 12, true, 0},
        IntakeCase {"AutoMakeupHalfIsOff", kParamAutoMakeup, {0.5}, 16, true, 0},
        IntakeCase {"OversampleRoundsUp", kParamOversample, {0.375}, 60, true, 2},
        IntakeCase {"OversampleNegativeClamps", kParamOversample, {-0.3}, 60, true, 0},
        IntakeCase {"InputGain", kParamInputGain, {0.75}, 0, false, 0.75 * 48.0 - 24.0},
        IntakeCase {"ThresholdLastPoint", kParamThreshold, {0.0, 1.0, 0.25}, 4, false,
                    0.25 * 60.0 - 60.0},
        IntakeCase {"DriveFilter", kParamDriveFilter, {0.5}, 56, false, 0.5 * 990.0 + 10.0}),
    [] (const testing::TestParamInfo<IntakeCase>& info) { return info.param.name; });

// A block of no samples still takes its parameter changes, and writes no audio and no
// output parameters.
TEST (ProcessorFrame, EmptyBlockAppliesChangesAndWritesNothing)
{
	RunningPlugin p;
	ASSERT_EQ (p.run (kBlock, neutralSettings ()), kResultOk);
	p.processor.addChange ({kParamOutputGain, 1.0, 0}); // +24 dB: loud if applied
	p.processor.addChange ({kParamBypass, 1.0, 0});
	for (int32 c = 0; c < 2; ++c)
		std::fill_n (p.processor.outputChannel (c), kBlock, 7.0f);
	ASSERT_EQ (p.processor.processBlock (0), kResultOk);
	for (int32 c = 0; c < 2; ++c)
		for (int32 i = 0; i < kBlock; ++i)
			ASSERT_EQ (p.processor.outputChannel (c)[i], 7.0f);
	EXPECT_TRUE (p.processor.lastBlockOutput ().empty ());

	// The bypass of the empty block holds for the next one: audio passes unchanged.
	ASSERT_EQ (p.run (kBlock), kResultOk);
	for (int32 c = 0; c < 2; ++c)
		expectSame (copyOf (p.processor.inputChannel (c), kBlock), p.processor.outputChannel (c),
		            0.0f);
}

// Blocks whose buses are missing or have no channels touch no buffer and succeed.
struct BusCase
{
	const char* name;
	int32 inputChannels;  // -1: no input bus at all
	int32 outputChannels; // -1: no output bus at all
};

class MissingChannels : public testing::TestWithParam<BusCase>
{
};

TEST_P (MissingChannels, TouchesNothingAndReturnsOk)
{
	const BusCase& c = GetParam ();
	RunningPlugin p;
	for (const bool bypassed : {false, true})
	{
		p.processor.addChange ({kParamBypass, bypassed ? 1.0 : 0.0, 0});
		HostProcessData& data = p.processor.processData ();
		AudioBusBuffers savedIn = data.inputs[0];
		AudioBusBuffers savedOut = data.outputs[0];
		const int32 savedInputs = data.numInputs;
		const int32 savedOutputs = data.numOutputs;
		for (int32 ch = 0; ch < 2; ++ch)
		{
			fillSignal (p.processor.inputChannel (ch), kBlock, ch);
			std::fill_n (p.processor.outputChannel (ch), kBlock, 7.0f);
		}
		const std::vector<float> in0 = copyOf (p.processor.inputChannel (0), kBlock);

		if (c.inputChannels < 0)
			data.numInputs = 0;
		else
			data.inputs[0].numChannels = c.inputChannels;
		if (c.outputChannels < 0)
			data.numOutputs = 0;
		else
			data.outputs[0].numChannels = c.outputChannels;
		if (c.inputChannels == 0)
			data.inputs[0].channelBuffers32 = nullptr;
		if (c.outputChannels == 0)
			data.outputs[0].channelBuffers32 = nullptr;

		const tresult result = p.processor.processBlock (kBlock);

		data.inputs[0] = savedIn;
		data.outputs[0] = savedOut;
		data.numInputs = savedInputs;
		data.numOutputs = savedOutputs;

		EXPECT_EQ (result, kResultOk) << (bypassed ? "bypassed" : "processing");
		for (int32 ch = 0; ch < 2; ++ch)
			for (int32 i = 0; i < kBlock; ++i)
				ASSERT_EQ (p.processor.outputChannel (ch)[i], 7.0f)
				    << (bypassed ? "bypassed" : "processing");
		expectSame (in0, p.processor.inputChannel (0), 0.0f);
	}
}

INSTANTIATE_TEST_SUITE_P (Buses, MissingChannels,
                          testing::Values (BusCase {"NoInputChannels", 0, 2},
                                           BusCase {"NoOutputChannels", 2, 0},
                                           BusCase {"NoChannelsAtAll", 0, 0},
                                           BusCase {"NoInputBus", -1, 2},
                                           BusCase {"NoOutputBus", 2, -1}),
                          [] (const testing::TestParamInfo<BusCase>& info) {
	                          return info.param.name;
                          });

// In place: the host hands the same buffers as input and output.
TEST (ProcessorFrame, BypassInPlaceLeavesTheAudioAsItWas)
{
	RunningPlugin p;
	ASSERT_EQ (p.run (kBlock, {{kParamBypass, 1.0, 0}, {kParamInputGain, 1.0, 0}}), kResultOk);
	HostProcessData& data = p.processor.processData ();
	Sample32** savedOut = data.outputs[0].channelBuffers32;
	data.outputs[0].channelBuffers32 = data.inputs[0].channelBuffers32;
	std::vector<std::vector<float>> before;
	for (int32 c = 0; c < 2; ++c)
	{
		fillSignal (p.processor.inputChannel (c), kBlock, c, 1000);
		before.push_back (copyOf (p.processor.inputChannel (c), kBlock));
	}
	const tresult result = p.processor.processBlock (kBlock);
	data.outputs[0].channelBuffers32 = savedOut;
	ASSERT_EQ (result, kResultOk);
	for (int32 c = 0; c < 2; ++c)
		expectSame (before[size_t (c)], p.processor.inputChannel (c), 0.0f);
}

} // namespace
} // namespace BundleTesting
} // namespace BrakCompressorProVST
