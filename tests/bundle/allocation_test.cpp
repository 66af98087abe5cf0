// process() must not allocate: checked with a counting allocator that also sees the
// allocations of the dlopen'ed bundle.
#include "allocationcounter.h"
#include "bundletesting.h"

namespace BrakCompressorProVST {
namespace BundleTesting {
namespace {

constexpr int32 kBlock = 256;

// Positive control: the factory inside the bundle allocates a new processor, and the
// counter must see it, or a zero below would prove nothing.
TEST (ProcessAllocation, CounterSeesAllocationsInsideTheBundle)
{
	if (!AllocationCounter::available ())
		GTEST_SKIP () << "sanitizer build: the allocator is not replaced";
	auto module = loadBundle ();
	const VST3::UID processorId = Host::firstAudioEffectClass (*module);
	IComponent* component = nullptr;
	AllocationCounter::start ();
	module->getFactory ().get ()->createInstance (processorId.data (), IComponent::iid,
	                                               reinterpret_cast<void**> (&component));
	const size_t counted = AllocationCounter::stop ();
	ASSERT_NE (component, nullptr);
	component->release ();
	EXPECT_GT (counted, 0u);
}

struct AllocationCase
{
	const char* name;
	int32 channels;
	std::vector<ParameterPoint> points; // applied in the counted block
};

class ProcessAllocation : public testing::TestWithParam<AllocationCase>
{
};

TEST_P (ProcessAllocation, ProcessAllocatesNothing)
{
	if (!AllocationCounter::available ())
		GTEST_SKIP () << "sanitizer build: the allocator is not replaced";
	const AllocationCase& c = GetParam ();
	RunningPlugin p (c.channels, kBlock);
	ASSERT_EQ (p.run (kBlock), kResultOk); // warm-up outside the count

	HostProcessData& data = p.processor.processData ();
	for (int32 ch = 0; ch < p.processor.inputChannels (); ++ch)
		fillSignal (p.processor.inputChannel (ch), kBlock, ch);
	for (const auto& point : c.points)
		p.processor.addChange (point);
	p.processor.outputChanges ().clearQueue ();
	data.numSamples = kBlock;

	// The plug-in's process() alone: the host-side queues above are already filled, and
	// the output queues were reserved when the processor was set up.
	AllocationCounter::start ();
	const tresult first = p.plugin.processor ().process (data);
	p.processor.inputChanges ().clearQueue ();
	const tresult second = p.plugin.processor ().process (data);
	const size_t counted = AllocationCounter::stop ();

	EXPECT_EQ (first, kResultOk);
	EXPECT_EQ (second, kResultOk);
	EXPECT_EQ (counted, 0u);
}

INSTANTIATE_TEST_SUITE_P (
    Blocks, ProcessAllocation,
    testing::Values (
        AllocationCase {"Defaults", 2, {}},
        AllocationCase {"Bypass", 2, {{kParamBypass, 1.0, 0}}},
        AllocationCase {"Mono", 1, {{kParamThreshold, 0.2, 0}, {kParamRatio, 1.0, 0}}},
        AllocationCase {"EveryStageAt32x",
                        2,
                        {{kParamOverdriveOn, 1.0, 0},
                         {kParamDistortionOn, 1.0, 0},
                         {kParamFuzzOn, 1.0, 0},
                         {kParamOversample, 1.0, 0},
                         {kParamAttRel, 1.0, 0},
                         {kParamAutoMakeup, 1.0, 0},
                         {kParamSaturation, 0.9, 0}}}),
    [] (const testing::TestParamInfo<AllocationCase>& info) { return info.param.name; });

} // namespace
} // namespace BundleTesting
} // namespace BrakCompressorProVST
