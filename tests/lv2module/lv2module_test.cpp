// The LV2 module as hosts drive it, including the hosts that get it wrong: bad port values,
// unconnected ports, run() before activate(), blocks of 0 samples, in-place buffers.
#include "lv2module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

constexpr int kFrames = 6000;
constexpr int kBlock = 256;

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
	return a.size () == b.size () && std::memcmp (a.data (), b.data (), a.size () * sizeof (float)) == 0;
}

// Settings that make every stage work, so that a setting that goes wrong shows in the sound.
void workHard (Lv2Instance& p)
{
	p.control (kParamThreshold) = -30.f;
	p.control (kParamRatio) = 6.f;
	p.control (kParamOverdriveOn) = 1.f;
	p.control (kParamDistortionOn) = 1.f;
}

class Lv2ModuleTest : public ::testing::Test
{
protected:
	Lv2Module module;
};

TEST_F (Lv2ModuleTest, DescriptorIsThePluginsAndTheOnlyOne)
{
	EXPECT_STREQ (module.descriptor->URI, Lv2::kPluginUri);
	void* self = dlopen ((std::string (BRAK_LV2_BUNDLE_DIR) + "/" + Lv2::kBinaryName).c_str (),
	                     RTLD_NOW | RTLD_NOLOAD);
	ASSERT_NE (self, nullptr);
	auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (self, "lv2_descriptor"));
	EXPECT_EQ (entry (1), nullptr);
	dlclose (self);
}

// A host that gives no usable sample rate gets no instance, which LV2 lets it check.
TEST_F (Lv2ModuleTest, InstantiateRefusesAnUnusableSampleRate)
{
	const LV2_Feature* const noFeatures[] = {nullptr};
	for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN (),
	                    std::numeric_limits<double>::infinity ()})
		EXPECT_EQ (module.descriptor->instantiate (module.descriptor, rate, BRAK_LV2_BUNDLE_DIR,
		                                           noFeatures),
		           nullptr)
		    << "rate " << rate;
	for (double rate : {8000.0, 44100.0, 384000.0})
	{
		Lv2Instance p (module, rate);
		p.activate ();
		const auto out = p.render (2048, 512);
		for (float x : out[0])
			ASSERT_TRUE (std::isfinite (x)) << "rate " << rate;
	}
}

// A port value that is not a number or infinite is dropped: the setting keeps its last
// good value, and the next good value is taken as usual.
TEST_F (Lv2ModuleTest, NonFinitePortValuesKeepTheLastGoodValue)
{
	struct Case
	{
		ParameterId id;
		float good;
		float later;
	};
	const Case cases[] = {
	    {kParamInputGain, 6.f, -3.f},      {kParamThreshold, -40.f, -10.f},
	    {kParamRatio, 9.f, 3.f},           {kParamAttRel, 1.f, 0.f},
	    {kParamAutoMakeup, 1.f, 0.f},      {kParamOutputGain, -6.f, 3.f},
	    {kParamSaturation, 90.f, 10.f},    {kParamBypass, 0.f, 1.f},
	    {kParamOverdriveOn, 0.f, 1.f},     {kParamOverdrive, 95.f, 20.f},
	    {kParamDistortionOn, 0.f, 1.f},    {kParamDistortion, 95.f, 20.f},
	    {kParamFuzzOn, 1.f, 0.f},          {kParamFuzz, 95.f, 20.f},
	    {kParamDriveFilter, 700.f, 30.f},  {kParamOversample, 3.f, 0.f},
	};
	const float bad[] = {std::numeric_limits<float>::quiet_NaN (),
	                     std::numeric_limits<float>::infinity (),
	                     -std::numeric_limits<float>::infinity ()};
	for (const Case& c : cases)
		for (float b : bad)
		{
			SCOPED_TRACE (testing::Message () << "parameter " << c.id << ", value " << b);
			Lv2Instance broken (module);
			Lv2Instance steady (module);
			for (Lv2Instance* p : {&broken, &steady})
			{
				workHard (*p);
				p->control (c.id) = c.good;
				p->activate ();
			}
			auto a = broken.render (kBlock, kBlock);
			auto s = steady.render (kBlock, kBlock);
			broken.control (c.id) = b;
			a = broken.render (kFrames, kBlock, kBlock);
			s = steady.render (kFrames, kBlock, kBlock);
			EXPECT_TRUE (sameBits (a[0], s[0]) && sameBits (a[1], s[1])) << "bad value taken";
			// nothing stuck: the next good value counts
			broken.control (c.id) = c.later;
			steady.control (c.id) = c.later;
			a = broken.render (kFrames, kBlock, kBlock + kFrames);
			s = steady.render (kFrames, kBlock, kBlock + kFrames);
			EXPECT_TRUE (sameBits (a[0], s[0]) && sameBits (a[1], s[1])) << "later value not taken";
		}
}

// Out of range, a port value counts as the nearer end of its range; a list index between
// entries as the nearest entry.
TEST_F (Lv2ModuleTest, OutOfRangePortValuesAreHeldToTheirRanges)
{
	struct Case
	{
		ParameterId id;
		float outside;
		float taken;
	};
	const Case cases[] = {
	    {kParamInputGain, 100.f, 24.f},     {kParamThreshold, -1000.f, -60.f},
	    {kParamThreshold, 5.f, 0.f},        {kParamRatio, 99.f, 10.f},
	    {kParamRatio, -3.f, 0.f},           {kParamRatio, 3.4f, 3.f},
	    {kParamAttRel, 5.f, 1.f},           {kParamAutoMakeup, 7.f, 1.f},
	    {kParamOutputGain, -50.f, -24.f},   {kParamSaturation, 250.f, 100.f},
	    {kParamBypass, 7.f, 1.f},           {kParamBypass, -2.f, 0.f},
	    {kParamOverdriveOn, -1.f, 0.f},     {kParamOverdrive, 120.f, 100.f},
	    {kParamDriveFilter, 0.f, 10.f},     {kParamDriveFilter, 1e9f, 1000.f},
	    {kParamOversample, 17.f, 4.f},      {kParamOversample, -5.f, 0.f},
	    {kParamOversample, 1.6f, 2.f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (testing::Message () << "parameter " << c.id << ", value " << c.outside);
		Lv2Instance outside (module);
		Lv2Instance inside (module);
		for (Lv2Instance* p : {&outside, &inside})
		{
			workHard (*p);
			p->activate ();
		}
		outside.control (c.id) = c.outside;
		inside.control (c.id) = c.taken;
		const auto a = outside.render (kFrames, kBlock);
		const auto b = inside.render (kFrames, kBlock);
		EXPECT_TRUE (sameBits (a[0], b[0]) && sameBits (a[1], b[1]));
	}
}

// Ports a host never connected: nothing is read or written through them, the outputs that
// are connected get silence, and once everything is connected the instance runs as a
// fresh one would.
TEST_F (Lv2ModuleTest, UnconnectedPortsAreSurvivedAndLeaveNothingBehind)
{
	Lv2Instance p (module);
	workHard (p);
	p.activate ();
	for (uint32_t port = 0; port < Lv2::kPortCount; ++port)
		p.connect (port, nullptr);
	p.run (kBlock); // nothing connected at all

	// outputs only: they get silence; the meters keep what they had
	p.connect (Lv2::kAudioOutLeft, p.buffer (Lv2::kAudioOutLeft).data ());
	p.connect (Lv2::kAudioOutRight, p.buffer (Lv2::kAudioOutRight).data ());
	const uint32_t meterPort = portOf (kParamInputLevelL);
	p.connect (meterPort, &p.controls[meterPort]);
	p.controls[meterPort] = -7.f;
	std::fill (p.buffer (Lv2::kAudioOutLeft).begin (), p.buffer (Lv2::kAudioOutLeft).end (), 1.f);
	std::fill (p.buffer (Lv2::kAudioOutRight).begin (), p.buffer (Lv2::kAudioOutRight).end (), 1.f);
	p.run (kBlock);
	for (uint32_t port : {Lv2::kAudioOutLeft, Lv2::kAudioOutRight})
		for (int i = 0; i < kBlock; ++i)
			ASSERT_EQ (p.buffer (port)[size_t (i)], 0.f) << "port " << port << " sample " << i;
	EXPECT_EQ (p.controls[meterPort], -7.f);

	p.connectAll ();
	Lv2Instance fresh (module);
	workHard (fresh);
	fresh.activate ();
	const auto a = p.render (kFrames, kBlock);
	const auto b = fresh.render (kFrames, kBlock);
	EXPECT_TRUE (sameBits (a[0], b[0]) && sameBits (a[1], b[1]));
	EXPECT_GT (p.controls[meterPort], 0.f); // the meter moves again
}

// A host may run an instance it never activated: it starts as an activated one does.
TEST_F (Lv2ModuleTest, RunBeforeActivateSoundsAsAfterActivate)
{
	Lv2Instance never (module);
	Lv2Instance activated (module);
	for (Lv2Instance* p : {&never, &activated})
		workHard (*p);
	activated.activate ();
	const auto a = never.render (kFrames, kBlock);
	const auto b = activated.render (kFrames, kBlock);
	EXPECT_TRUE (sameBits (a[0], b[0]) && sameBits (a[1], b[1]));
}

// A block of no samples writes neither audio nor meters.
TEST_F (Lv2ModuleTest, EmptyBlockWritesNothing)
{
	Lv2Instance p (module);
	p.activate ();
	p.render (kBlock, kBlock);
	std::fill (p.buffer (Lv2::kAudioOutLeft).begin (), p.buffer (Lv2::kAudioOutLeft).end (), 3.f);
	for (int32_t i = kSettingCount; i < kParameterCount; ++i)
		p.controls[Lv2::portOfTableIndex (i)] = -7.f;
	p.run (0);
	EXPECT_EQ (p.buffer (Lv2::kAudioOutLeft)[0], 3.f);
	for (int32_t i = kSettingCount; i < kParameterCount; ++i)
		EXPECT_EQ (p.controls[Lv2::portOfTableIndex (i)], -7.f) << "meter port " << i;
}

// Hosts may hand the same buffer to an input and an output.
TEST_F (Lv2ModuleTest, InPlaceBuffersSoundAsSeparateOnes)
{
	for (float enabled : {1.f, 0.f})
	{
		SCOPED_TRACE (enabled ? "processing" : "bypassed");
		Lv2Instance separate (module);
		Lv2Instance inPlace (module);
		for (Lv2Instance* p : {&separate, &inPlace})
		{
			workHard (*p);
			p->control (kParamBypass) = enabled;
			p->activate ();
		}
		inPlace.connect (Lv2::kAudioOutLeft, inPlace.buffer (Lv2::kAudioInLeft).data ());
		inPlace.connect (Lv2::kAudioOutRight, inPlace.buffer (Lv2::kAudioInRight).data ());
		std::array<std::vector<float>, 2> a, b;
		for (int start = 0; start < kFrames; start += kBlock)
		{
			for (Lv2Instance* p : {&separate, &inPlace})
				for (int i = 0; i < kBlock; ++i)
					for (int c = 0; c < 2; ++c)
						p->buffer (Lv2::kAudioInLeft + uint32_t (c))[size_t (i)] =
						    Lv2Instance::testSample (start + i, c);
			separate.run (kBlock);
			inPlace.run (kBlock);
			for (int c = 0; c < 2; ++c)
			{
				const auto& s = separate.buffer (Lv2::kAudioOutLeft + uint32_t (c));
				const auto& q = inPlace.buffer (Lv2::kAudioInLeft + uint32_t (c));
				a[size_t (c)].insert (a[size_t (c)].end (), s.begin (), s.begin () + kBlock);
				b[size_t (c)].insert (b[size_t (c)].end (), q.begin (), q.begin () + kBlock);
			}
		}
		EXPECT_TRUE (sameBits (a[0], b[0]) && sameBits (a[1], b[1]));
	}
}

} // namespace
