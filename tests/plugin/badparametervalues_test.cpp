// Parameter values no host should send: NaN, infinities, huge and negative values. A
// non-finite point is dropped, a finite one is held to [0, 1]; either way the plug-in
// keeps running exactly as a fresh instance given the sane form of the same points.
#include "controllertesting.h"

#include "parameters/parameterid.h"

#include <cmath>
#include <limits>
#include <tuple>

using namespace Steinberg;
using Steinberg::Vst::ParamID;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

auto fieldsOf (const Settings& s)
{
	return std::make_tuple (s.inputGainDb, s.thresholdDb, s.ratioIndex, s.attRelIndex,
	                        s.autoMakeup, s.outputGainDb, s.saturationPercent, s.bypass,
	                        s.overdriveOn, s.overdrivePercent, s.distortionOn,
	                        s.distortionPercent, s.fuzzOn, s.fuzzPercent, s.driveFilterHz,
	                        s.oversampleIndex);
}

// Every stage on and working hard, so that a bad value anywhere reaches a filter or a
// shaper that would keep it.
void busy (ProcessorHarness& p)
{
	p.change ({{kParamThreshold, 0.4},
	           {kParamRatio, 0.5},
	           {kParamAutoMakeup, 1.0},
	           {kParamSaturation, 0.5},
	           {kParamOverdriveOn, 1.0},
	           {kParamDistortionOn, 1.0},
	           {kParamFuzzOn, 1.0},
	           {kParamDriveFilter, 0.2},
	           {kParamOversample, 0.25}});
}

std::vector<float> tone (size_t length, float phase)
{
	std::vector<float> x (length);
	for (size_t i = 0; i < length; ++i)
		x[i] = 0.7f * std::sin (0.031f * static_cast<float> (i) + phase);
	return x;
}

bool allFinite (const std::pair<std::vector<float>, std::vector<float>>& out)
{
	for (size_t i = 0; i < out.first.size (); ++i)
		if (!std::isfinite (out.first[i]) || !std::isfinite (out.second[i]))
			return false;
	return true;
}

TEST (BadParameterValues, AreDroppedOrHeldToTheUnitRange)
{
	const ParamID settingIds[] = {
	    kParamInputGain,    kParamThreshold,   kParamRatio,     kParamAttRel,
	    kParamAutoMakeup,   kParamOutputGain,  kParamSaturation, kParamBypass,
	    kParamOverdriveOn,  kParamOverdrive,   kParamDistortionOn, kParamDistortion,
	    kParamFuzzOn,       kParamFuzz,        kParamDriveFilter, kParamOversample};
	const double inf = std::numeric_limits<double>::infinity ();
	const double badValues[] = {std::numeric_limits<double>::quiet_NaN (), inf, -inf, 1e300,
	                            -5.0, 7.0};
	const std::vector<float> left = tone (2048, 0.f), right = tone (2048, 1.f);

	for (const ParamID id : settingIds)
	{
		for (const double bad : badValues)
		{
			SCOPED_TRACE (testing::Message () << "parameter " << id << " value " << bad);
			ProcessorHarness hit, reference;
			busy (hit);
			busy (reference);
			hit.change ({{id, bad}});
			if (std::isfinite (bad))
				reference.change ({{id, std::clamp (bad, 0.0, 1.0)}});
			EXPECT_EQ (fieldsOf (hit.settings ()), fieldsOf (reference.settings ()));

			const auto afterBad = hit.render (left, right);
			EXPECT_TRUE (allFinite (afterBad));
			EXPECT_EQ (afterBad, reference.render (left, right));

			// and a sane point afterwards is taken as usual
			hit.change ({{id, 0.6}});
			reference.change ({{id, 0.6}});
			EXPECT_EQ (fieldsOf (hit.settings ()), fieldsOf (reference.settings ()));
			const auto afterSane = hit.render (left, right);
			EXPECT_TRUE (allFinite (afterSane));
			EXPECT_EQ (afterSane, reference.render (left, right));
		}
	}
}

TEST (BadParameterValues, ListIndicesOfHugeValuesAreTheLastEntry)
{
	// a cast of 1e300 to an integer is undefined; held to 1 first, it is the last entry
	ProcessorHarness p;
	p.change ({{kParamRatio, 1e300}, {kParamOversample, 1e300}, {kParamAttRel, 1e300}});
	const Settings s = p.settings ();
	EXPECT_EQ (s.ratioIndex, 10);
	EXPECT_EQ (s.oversampleIndex, 4);
	EXPECT_EQ (s.attRelIndex, 1);
}

TEST (BadParameterValues, TheQueuesLastFinitePointCounts)
{
	using namespace Steinberg::Vst;
	ProcessorHarness p;
	ParameterChanges changes (1);
	int32 index = 0;
	IParamValueQueue* queue = changes.addParameterData (kParamThreshold, index);
	queue->addPoint (0, 0.25, index);
	queue->addPoint (10, std::numeric_limits<double>::quiet_NaN (), index);
	ProcessData data {};
	data.processMode = kRealtime;
	data.symbolicSampleSize = kSample32;
	data.inputParameterChanges = &changes;
	EXPECT_EQ (p.processor->process (data), kResultOk);
	EXPECT_DOUBLE_EQ (p.settings ().thresholdDb, 0.25 * 60.0 - 60.0);
}

} // namespace
