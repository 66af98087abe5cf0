// "Oversample" as the processor applies it: a new index through a parameter change sets
// the stage count of all three oversamplers and clears their histories; the same index
// leaves them alone; a restored state sets the stage count without clearing.

#include "metertesting.h"

#include "parameters/parameterid.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <cstring>

namespace BrakCompressorProVST {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace MeterTesting;

float loud (int64_t i, int channel) { return ((i / 7 + channel) % 2 == 0) ? 0.8f : -0.6f; }

const DriveSection& drive (ProcessorRig& rig) { return rig.processor->signalChain ().getDrive (); }

bool allClear (ProcessorRig& rig)
{
	const DriveSection& d = drive (rig);
	return d.getOverdriveOversampler ().isHistoryClear () &&
	       d.getDistortionOversampler ().isHistoryClear () &&
	       d.getFuzzOversampler ().isHistoryClear ();
}

bool noneClear (ProcessorRig& rig)
{
	const DriveSection& d = drive (rig);
	return !d.getOverdriveOversampler ().isHistoryClear () &&
	       !d.getDistortionOversampler ().isHistoryClear () &&
	       !d.getFuzzOversampler ().isHistoryClear ();
}

void stagesAre (ProcessorRig& rig, int32_t stages)
{
	const DriveSection& d = drive (rig);
	EXPECT_EQ (d.getOverdriveOversampler ().getActiveStages (), stages);
	EXPECT_EQ (d.getDistortionOversampler ().getActiveStages (), stages);
	EXPECT_EQ (d.getFuzzOversampler ().getActiveStages (), stages);
}

// All three stages on at full amount, so that every oversampler holds history (unless
// it runs without stages, at OFF).
void dirty (ProcessorRig& rig)
{
	rig.change ({{kParamOverdriveOn, 1.0},
	             {kParamDistortionOn, 1.0},
	             {kParamFuzzOn, 1.0},
	             {kParamOverdrive, 1.0},
	             {kParamDistortion, 1.0},
	             {kParamFuzz, 1.0}});
	rig.run (&loud, 0.005);
	if (drive (rig).getOversampleStages () > 0)
	{
		ASSERT_TRUE (noneClear (rig));
	}
}

TEST (OversampleChange, ParameterChangeSetsStagesAndClears)
{
	ProcessorRig rig;
	stagesAre (rig, 2); // "4X" by default
	struct Step
	{
		double value;
		int32_t stages;
	};
	// 8X, 16X, 32X, OFF, back to 4X: every step is a new index
	for (const Step& s : {Step {0.5, 3}, Step {0.75, 4}, Step {1.0, 5}, Step {0.0, 0}, Step {0.25, 2}})
	{
		dirty (rig);
		rig.change ({{kParamOversample, s.value}});
		stagesAre (rig, s.stages);
		EXPECT_TRUE (allClear (rig)) << "value " << s.value;
	}
}

TEST (OversampleChange, SameIndexKeepsHistories)
{
	ProcessorRig rig;
	rig.change ({{kParamOversample, 0.75}});
	dirty (rig);
	// 0.75 again, and 0.7, which rounds to the same index 3
	for (double v : {0.75, 0.7})
	{
		rig.change ({{kParamOversample, v}});
		stagesAre (rig, 4);
		EXPECT_TRUE (noneClear (rig)) << "value " << v;
	}
}

// The processor's 64-byte record with the given oversampling index and defaults elsewhere.
std::vector<char> record (int32_t oversampleIndex)
{
	std::vector<char> bytes;
	auto put = [&] (auto v) {
		char b[4];
		std::memcpy (b, &v, 4); // little-endian host
		bytes.insert (bytes.end (), b, b + 4);
	};
	put (0.f);      // input gain
	put (-20.f);    // threshold
	put (int32_t {2});
	put (int32_t {0});
	put (int32_t {0});
	put (0.f);      // output gain
	put (25.f);     // saturation
	put (int32_t {0});
	put (int32_t {1}); // the drive stages stay on
	put (100.f);
	put (int32_t {1});
	put (100.f);
	put (int32_t {1});
	put (100.f);
	put (80.f);
	put (oversampleIndex);
	return bytes;
}

TEST (OversampleChange, RestoredStateSetsStagesWithoutClearing)
{
	ProcessorRig rig;
	dirty (rig);
	const std::vector<char> bytes = record (4);
	auto stream = owned (new ResizableMemoryIBStream);
	int32 written = 0;
	stream->write (const_cast<char*> (bytes.data ()), static_cast<int32> (bytes.size ()), &written);
	stream->rewind ();
	ASSERT_EQ (rig.processor->setState (stream), kResultOk);
	rig.change ({}); // the next block sets the chain up from the restored settings
	stagesAre (rig, 5);
	EXPECT_TRUE (noneClear (rig));
	EXPECT_EQ (rig.processor->currentSettings ().oversampleIndex, 4);

	// A later parameter change to that same index is no change.
	rig.change ({{kParamOversample, 1.0}});
	EXPECT_TRUE (noneClear (rig));
}

} // namespace
} // namespace BrakCompressorProVST
