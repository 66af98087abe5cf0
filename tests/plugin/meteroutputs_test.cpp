// The six meter values a processed or bypassed block sends to the host: which value on
// which identifier, in which order, at which offset, and how a refusing host is handled.

#include "metertesting.h"

#include "parameters/parameterid.h"
#include "dsp/meterscale.h"

#include <cmath>

namespace BrakCompressorProVST {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace MeterTesting;

// The order of writing: both input meters before both output meters.
const ParamID kOrder[6] = {kParamGainReduction, kParamDriveMeter, kParamInputLevelL,
                           kParamInputLevelR, kParamOutputLevelL, kParamOutputLevelR};

// The values as the processor computes them, in float, widened to the host's double.
double meter (float v) { return static_cast<double> (v); }
constexpr float kFullScale = 0.90909094f; // 0 dBFS

void expectSixInOrder (const std::vector<Written>& w)
{
	ASSERT_EQ (w.size (), 6u);
	for (size_t i = 0; i < 6; ++i)
	{
		EXPECT_EQ (w[i].id, kOrder[i]) << "position " << i;
		EXPECT_EQ (w[i].points, 1) << "id " << w[i].id;
		EXPECT_EQ (w[i].offset, 0) << "id " << w[i].id;
	}
}

float square (int64_t i, int) { return (i / 50) % 2 == 0 ? 1.f : -1.f; }
float squareTwo (int64_t i, int) { return (i / 50) % 2 == 0 ? 2.f : -2.f; }
float silence (int64_t, int) { return 0.f; }

double thresholdValue (double db) { return (db + 60.0) / 60.0; }

TEST (MeterOutputs, SilenceShowsNoLevel)
{
	ProcessorRig rig;
	const std::vector<Written> w = rig.run (&silence, 0.05);
	expectSixInOrder (w);
	for (size_t i = 1; i < 6; ++i)
		EXPECT_EQ (w[i].value, 0.0) << "id " << w[i].id;
}

// Threshold 0 dB, unity gains, automatic make-up, drive off: a full-scale square passes
// unchanged, so all four level meters show 0 dBFS and there is no reduction.
TEST (MeterOutputs, FullScaleSquareAtThresholdZero)
{
	ProcessorRig rig;
	rig.change ({{kParamThreshold, 1.0}, {kParamAutoMakeup, 1.0}});
	const std::vector<Written> w = rig.run (&square, 0.5);
	expectSixInOrder (w);
	EXPECT_EQ (w[0].value, 0.0);
	EXPECT_EQ (w[1].value, 0.0);
	for (size_t i = 2; i < 6; ++i)
		EXPECT_EQ (w[i].value, meter (kFullScale)) << "id " << w[i].id;
}

TEST (MeterOutputs, PeakOfTwoShowsFullMeter)
{
	ProcessorRig rig;
	rig.change ({{kParamThreshold, 1.0}});
	const std::vector<Written> w = rig.run (&squareTwo, 0.05);
	expectSixInOrder (w);
	EXPECT_EQ (w[2].value, 1.0);
	EXPECT_EQ (w[3].value, 1.0);
}

// A full-scale square over threshold T at 2:1 settles at -T/2 dB of reduction; the
// meter is reduction / 20, 20 dB and more showing 1.
TEST (MeterOutputs, GainReductionScale)
{
	struct Case
	{
		double thresholdDb;
		double expected;
	};
	for (const Case& c : {Case {-50.0, 1.0}, Case {-20.0, 0.5}, Case {-8.0, 0.2}})
	{
		ProcessorRig rig;
		rig.change ({{kParamThreshold, thresholdValue (c.thresholdDb)}});
		const std::vector<Written> w = rig.run (&square, 1.0); // 100 attack times
		expectSixInOrder (w);
		// the detector's float logarithm of 1.0 and the envelope's arithmetic leave the
		// settled reduction within 0.001 dB, 5e-5 on the meter
		EXPECT_NEAR (w[0].value, c.expected, 5e-5) << "threshold " << c.thresholdDb;
		EXPECT_EQ (w[1].value, 0.0);
	}
}

// Overdrive at full level weight: the drive meter is its depth, the amount.
TEST (MeterOutputs, DriveMeterShowsTheBlocksLargestDepth)
{
	for (double amount : {1.0, 0.5})
	{
		ProcessorRig rig;
		rig.change ({{kParamOverdriveOn, 1.0}, {kParamOverdrive, amount}, {kParamThreshold, 1.0}});
		const std::vector<Written> w = rig.run (&square, 0.02);
		expectSixInOrder (w);
		EXPECT_EQ (w[1].value, meter (static_cast<float> (amount))) << amount;
	}
}

// Bypass reports the raw input, before the input gain, on input and output meters alike.
TEST (MeterOutputs, BypassShowsRawInputPeaks)
{
	ProcessorRig rig;
	rig.change ({{kParamBypass, 1.0}, {kParamInputGain, 0.75}}); // +12 dB, not applied
	std::vector<float> l (256, 0.f), r (256, 0.f);
	l[10] = -0.5f;
	r[20] = 0.25f;
	ParameterChanges out (8);
	rig.block (l, r, 2, &out);
	const std::vector<Written> w = readBack (out);
	expectSixInOrder (w);
	EXPECT_EQ (w[0].value, 0.0);
	EXPECT_EQ (w[1].value, 0.0);
	EXPECT_EQ (w[2].value, meter (levelToMeter (0.5f)));
	EXPECT_EQ (w[3].value, meter (levelToMeter (0.25f)));
	EXPECT_EQ (w[4].value, meter (levelToMeter (0.5f)));
	EXPECT_EQ (w[5].value, meter (levelToMeter (0.25f)));
	EXPECT_EQ (rig.outL, l);
	EXPECT_EQ (rig.outR, r);
}

// With one channel the right meters follow channel 0, processed or bypassed, in place.
TEST (MeterOutputs, MonoRightMetersFollowChannelZero)
{
	for (double bypass : {0.0, 1.0})
	{
		ProcessorRig rig;
		rig.change ({{kParamBypass, bypass}, {kParamThreshold, 1.0}});
		std::vector<float> l (256, 0.f), unused (256, 0.f);
		l[5] = 0.5f;
		l[6] = -0.7f;
		ParameterChanges out (8);
		rig.block (l, unused, 1, &out, true);
		const std::vector<Written> w = readBack (out);
		expectSixInOrder (w);
		EXPECT_EQ (w[2].value, meter (levelToMeter (0.7f))) << "bypass " << bypass;
		EXPECT_EQ (w[3].value, w[2].value) << "bypass " << bypass;
		EXPECT_EQ (w[5].value, w[4].value) << "bypass " << bypass;
		EXPECT_GT (w[4].value, 0.0) << "bypass " << bypass;
	}
}

// A host that cannot take one meter's queue still gets the other five, in order.
class RefusingChanges : public ParameterChanges
{
public:
	RefusingChanges (ParamID refused) : ParameterChanges (8), refused (refused) {}
	IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override
	{
		if (id == refused)
			return nullptr;
		return ParameterChanges::addParameterData (id, index);
	}

private:
	ParamID refused;
};

TEST (MeterOutputs, RefusedQueueIsSkipped)
{
	for (bool bypass : {false, true})
	{
		ProcessorRig rig;
		rig.change ({{kParamBypass, bypass ? 1.0 : 0.0}});
		std::vector<float> l (64, 0.1f), r (64, 0.1f);
		RefusingChanges out (kParamDriveMeter);
		rig.block (l, r, 2, &out);
		const std::vector<Written> w = readBack (out);
		ASSERT_EQ (w.size (), 5u);
		const ParamID expected[5] = {kParamGainReduction, kParamInputLevelL, kParamInputLevelR,
		                             kParamOutputLevelL, kParamOutputLevelR};
		for (size_t i = 0; i < 5; ++i)
			EXPECT_EQ (w[i].id, expected[i]);
	}
}

// Meters go only where the host asked for them: not without output changes, and not for
// a block that carries no samples.
TEST (MeterOutputs, NoMetersWithoutChangesOrSamples)
{
	ProcessorRig rig;
	std::vector<float> l (64, 0.3f), r (64, 0.3f);
	rig.block (l, r, 2, nullptr);
	EXPECT_EQ (rig.outL[10], rig.outR[10]) << "the block itself is processed";

	ParameterChanges out (8);
	rig.change ({{kParamThreshold, 0.5}}, &out);
	EXPECT_EQ (out.getParameterCount (), 0);
	EXPECT_EQ (rig.processor->currentSettings ().thresholdDb, -30.0);
}

} // namespace
} // namespace BrakCompressorProVST
