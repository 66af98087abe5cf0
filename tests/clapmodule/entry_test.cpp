// The module's entry and factory, and instances made and destroyed in numbers.
#include "clapfixture.h"

#include "hostlib/hosterror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

TEST (ClapFactory, DescribesOnePlugInWithTheProductsIdentity)
{
	const clap_plugin_factory_t& factory = clapModule ().factory ();
	ASSERT_EQ (factory.get_plugin_count (&factory), 1u);
	EXPECT_EQ (factory.get_plugin_descriptor (&factory, 1), nullptr);
	const clap_plugin_descriptor_t* d = factory.get_plugin_descriptor (&factory, 0);
	ASSERT_NE (d, nullptr);
	EXPECT_TRUE (clap_version_is_compatible (d->clap_version));
	EXPECT_STREQ (d->id, "example.orvane-audio.brakmoor2-3");
	EXPECT_STREQ (d->name, "Brakmoor 2.3");
	EXPECT_STREQ (d->vendor, "Orvane Audio");
	EXPECT_STREQ (d->version, BRAK_PROJECT_VERSION);
	ASSERT_NE (d->description, nullptr);
	EXPECT_GT (std::strlen (d->description), 0u);

	std::set<std::string> features;
	for (const char* const* f = d->features; f && *f; ++f)
		features.insert (*f);
	EXPECT_EQ (features, (std::set<std::string> {"audio-effect", "compressor", "distortion", "stereo"}));
}

TEST (ClapFactory, RefusesWhatItDoesNotHave)
{
	const Host::ClapModule& module = clapModule ();
	EXPECT_EQ (module.entry ().get_factory ("clap.no-such-factory"), nullptr);
	Host::ClapHostContext context;
	const clap_plugin_factory_t& factory = module.factory ();
	EXPECT_EQ (factory.create_plugin (&factory, context.host (), "example.someone-else.plugin"), nullptr);
	EXPECT_EQ (factory.create_plugin (&factory, context.host (), ""), nullptr);
}

// Hosts scan a module, unload it and load it again, and may call init and deinit of one
// loaded module more than once: every round must give a working plug-in.
TEST (ClapEntry, InitAndDeinitRepeated)
{
	for (int round = 0; round < 20; ++round)
	{
		const Host::ClapModule module (clapModulePath ());
		for (int again = 0; again < 3; ++again)
		{
			ASSERT_TRUE (module.entry ().init (clapModulePath ().c_str ()));
			module.entry ().deinit ();
		}
		Host::ClapHostContext context;
		Host::ClapInstance instance (module, context);
		EXPECT_TRUE (instance.activate (48000.0, 1, 256));
	}
}

TEST (ClapInstances, ManyCreatedAndDestroyed)
{
	Host::ClapHostContext context;
	// one after the other, some activated
	for (int i = 0; i < 300; ++i)
	{
		Host::ClapInstance instance (clapModule (), context);
		if (i % 3 == 0)
		{
			ASSERT_TRUE (instance.activate (44100.0, 1, 1024));
		}
	}
	// many alive at once, each processing
	std::vector<std::unique_ptr<Runner>> runners;
	for (int i = 0; i < 64; ++i)
		runners.push_back (std::make_unique<Runner> (128));
	for (auto& r : runners)
	{
		r->in[0] = testTone (128, 0);
		r->in[1] = testTone (128, 1);
		EXPECT_EQ (r->run (128), CLAP_PROCESS_CONTINUE);
		EXPECT_TRUE (allFinite (r->out[0], 128));
	}
	runners.clear ();
	EXPECT_EQ (context.mainThreadViolations, 0);
}

// Main-thread calls stay on the main thread: the plug-in processes on another thread while
// the main thread reads its parameters, and never calls a main-thread-only host function
// from the audio thread.
TEST (ClapThreads, AudioThreadMakesNoMainThreadCalls)
{
	Runner r (256);
	r.in[0] = testTone (256, 0);
	r.in[1] = testTone (256, 1);
	std::thread audio ([&r] {
		Host::InputEvents events;
		r.set (events, "Overdrive On=1");
		r.set (events, "Oversample=8X");
		for (int block = 0; block < 200; ++block)
		{
			r.run (256, events);
			events.clear ();
		}
	});
	const clap_id threshold = r.instance.parameterNamed ("Threshold");
	for (int i = 0; i < 200; ++i)
		EXPECT_FALSE (r.instance.text (threshold, r.instance.value (threshold)).empty ());
	audio.join ();
	EXPECT_EQ (r.context.mainThreadViolations, 0);
	EXPECT_EQ (r.context.restartRequests, 0);
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
