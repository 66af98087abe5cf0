// brak_clapbench: the CLAP path against the VST 3 path in the same run, on the same
// machine, signal and settings: how fast each format's host calls get a second of stereo
// audio through, and the ratio. Both formats run the same core, so the ratio shows what
// each adapter (and its host side) costs.
//
//   brak_clapbench VST3_BUNDLE CLAP_MODULE [--seconds S] [--runs N] [--block B]
//                  [--zam LV2_BUNDLE]
//
// With --zam, also Debian's zam-plugins ZamCompX2 (its stereo compressor) in each of the
// three formats it ships, /usr/lib/{clap,vst3,lv2}, set to -30 dB and 4:1 with its
// side-chain input fed silence, against the table's compressor case through our build of
// the same format (LV2_BUNDLE is ours): the same host calls, so each ratio compares the
// plug-ins alone.
//
// The measured instances take turns, run after run, so that a change in the machine's
// speed during the measurement falls on all of them. Only the process()/run() calls are
// timed, in the thread's CPU time.
#include "claphost/clapinstance.h"
#include "claphost/clapmodule.h"
#include "lv2render/lv2host.h"
#include "rendertable/rendercases.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace BrakCompressorProVST::Host;

namespace {

double cpuSeconds ()
{
	timespec now {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
	return double (now.tv_sec) + double (now.tv_nsec) * 1e-9;
}

double median (std::vector<double> values)
{
	std::sort (values.begin (), values.end ());
	return values[values.size () / 2];
}

struct Options
{
	std::string vst3, clap, lv2;
	double seconds = 2.0;
	int runs = 7;
	int block = 256;
};

// Something that runs blocks: its stereo input buffers, and one block of `count` samples.
struct Runner
{
	std::function<float* (int channel)> input;
	std::function<void (int count)> run;
	std::vector<double> factors;
};

// Runs each runner in turn for the set time, `runs` times, fed the render signal.
void takeTurns (const Options& o, std::vector<Runner*>& runners)
{
	const AudioData signal = renderSignal (2);
	const int period = int (signal.frames ());
	const auto total = int64_t (o.seconds * kRenderSampleRate);
	int position = 0;
	for (int run = 0; run < o.runs; ++run)
		for (Runner* r : runners)
		{
			double busy = 0.0;
			for (int64_t done = 0; done < total;)
			{
				const int count = int (std::min<int64_t> ({int64_t (o.block), total - done,
				                                           int64_t (period - position)}));
				for (int ch = 0; ch < 2; ++ch)
					std::copy_n (signal.channels[size_t (ch)].data () + position, count, r->input (ch));
				const double start = cpuSeconds ();
				r->run (count);
				busy += cpuSeconds () - start;
				done += count;
				position = (position + count) % period;
			}
			r->factors.push_back (o.seconds / busy);
		}
}

// A VST 3 instance with its settings given at the first block.
struct Vst3Side
{
	Vst3Side (const std::shared_ptr<Module>& module, const std::vector<const char*>& settings, int block)
	: plugin (module), processor (plugin, setupOf (block))
	{
		for (const char* s : settings)
		{
			const ParameterAssignment a = parseSetting (*plugin.controller (), s);
			processor.addChange ({a.id, a.normalized, 0});
		}
		runner.input = [this] (int ch) { return processor.inputChannel (ch); };
		runner.run = [this] (int count) {
			if (processor.processBlock (count) != Steinberg::kResultOk)
				throw HostError ("a VST 3 plug-in failed to process a block");
		};
	}
	static ProcessSettings setupOf (int block)
	{
		ProcessSettings setup;
		setup.sampleRate = kRenderSampleRate;
		setup.maxBlockSize = block;
		setup.channels = 2;
		return setup;
	}
	PluginInstance plugin;
	OfflineProcessor processor;
	Runner runner;
};

// A CLAP instance with its settings as events at the first block; a second input port, if
// the plug-in has one, fed silence.
struct ClapSide
{
	ClapSide (const ClapModule& module, const std::vector<const char*>& settings, int block)
	: instance (module, context), in (2, std::vector<float> (size_t (block))), out (in),
	  silence (size_t (block))
	{
		if (!instance.activate (kRenderSampleRate, 1, uint32_t (block)))
			throw HostError ("a CLAP plug-in did not activate");
		for (const char* s : settings)
		{
			const ParameterValue v = instance.parseSetting (s);
			events.addValue (0, v.id, v.value);
		}
		const auto* ports = instance.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
		hasSideChain = ports && ports->count (&instance.plugin (), true) > 1;
		runner.input = [this] (int ch) { return in[size_t (ch)].data (); };
		runner.run = [this] (int count) {
			const float* ins[2] = {in[0].data (), in[1].data ()};
			float* outs[2] = {out[0].data (), out[1].data ()};
			const float* side[1] = {silence.data ()};
			instance.process (ins, outs, 2, uint32_t (count), events, outEvents,
			                  hasSideChain ? side : nullptr, hasSideChain ? 1 : 0);
			events.clear ();
			outEvents.events.clear ();
		};
	}
	ClapHostContext context;
	ClapInstance instance;
	std::vector<std::vector<float>> in, out;
	std::vector<float> silence;
	InputEvents events;
	OutputEvents outEvents;
	bool hasSideChain = false;
	Runner runner;
};

// An LV2 instance; with `inputs` 3, its third audio input (a side-chain) left silent.
struct Lv2Side
{
	Lv2Side (const Lv2Bundle& bundle, const std::vector<const char*>& settings, int block, int inputs,
	         const std::vector<const LV2_Feature*>& features)
	: lv2 (bundle, kRenderSampleRate, inputs, block, features)
	{
		for (const char* s : settings)
			applySetting (bundle, lv2.controls, s);
		runner.input = [this] (int ch) { return lv2.input (ch); };
		runner.run = [this] (int count) { lv2.run (count); };
	}
	Lv2Runner lv2;
	Runner runner;
};

int formats (const Options& o)
{
	const auto module = Module::load (o.vst3);
	const ClapModule clap (o.clap);
	std::printf ("%-24s %12s %12s %10s\n", "setting", "VST 3 (x RT)", "CLAP (x RT)", "CLAP/VST 3");
	std::vector<double> ratios;
	for (const RenderCase& c : renderCases ())
	{
		if (c.channels != 2 || std::string (c.name) == "bypass")
			continue; // the cases that do work (bypass copies only)
		Vst3Side vst3 (module, c.settings, o.block);
		ClapSide ours (clap, c.settings, o.block);
		std::vector<Runner*> runners {&vst3.runner, &ours.runner};
		takeTurns (o, runners);
		const double v = median (vst3.runner.factors);
		const double a = median (ours.runner.factors);
		ratios.push_back (a / v);
		std::printf ("%-24s %12.1f %12.1f %10.3f\n", c.name, v, a, a / v);
	}
	std::printf ("CLAP path at %.3f of the VST 3 path's speed (median over the settings; per "
	             "setting %.3f to %.3f; medians of %d runs of %g s, blocks of %d)\n",
	             median (ratios), *std::min_element (ratios.begin (), ratios.end ()),
	             *std::max_element (ratios.begin (), ratios.end ()), o.runs, o.seconds, o.block);
	return 0;
}

// The options feature that DPF's LV2 plug-ins (ZamCompX2) require: the block lengths and
// the sample rate, keyed by URIDs of `urids`.
struct Lv2Options
{
	Lv2Options (const UridMap& urids, int block)
	: maxBlock (block), rate (float (kRenderSampleRate))
	{
		const auto* map = static_cast<const LV2_URID_Map*> (urids.feature ()->data);
		const LV2_URID intType = map->map (map->handle, LV2_ATOM__Int);
		const LV2_URID floatType = map->map (map->handle, LV2_ATOM__Float);
		options[0] = {LV2_OPTIONS_INSTANCE, 0, map->map (map->handle, LV2_BUF_SIZE__maxBlockLength),
		              sizeof (int32_t), intType, &maxBlock};
		options[1] = {LV2_OPTIONS_INSTANCE, 0, map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength),
		              sizeof (int32_t), intType, &maxBlock};
		options[2] = {LV2_OPTIONS_INSTANCE, 0, map->map (map->handle, LV2_PARAMETERS__sampleRate),
		              sizeof (float), floatType, &rate};
		options[3] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
		feature.URI = LV2_OPTIONS__options;
		feature.data = options;
	}
	int32_t maxBlock;
	float rate;
	LV2_Options_Option options[4] {};
	LV2_Feature feature {};
};

int versusZam (const Options& o)
{
	const RenderCase& compressor = renderCases ().front ();
	const std::vector<const char*> zamSettings = {"Threshold=-30", "Ratio=4"};
	std::printf ("%-8s %22s %22s %10s\n", "format", "Brakmoor 2.3 (x RT)", "ZamCompX2 (x RT)",
	             "ours/Zam");

	const ClapModule ourClap (o.clap);
	const ClapModule zamClap ("/usr/lib/clap/ZamCompX2.clap");
	ClapSide ourC (ourClap, compressor.settings, o.block);
	ClapSide zamC (zamClap, zamSettings, o.block);
	std::vector<Runner*> clapRunners {&ourC.runner, &zamC.runner};
	takeTurns (o, clapRunners);

	const auto ourVst3Module = Module::load (o.vst3);
	const auto zamVst3Module = Module::load ("/usr/lib/vst3/ZamCompX2.vst3");
	Vst3Side ourV (ourVst3Module, compressor.settings, o.block);
	Vst3Side zamV (zamVst3Module, zamSettings, o.block);
	std::vector<Runner*> vst3Runners {&ourV.runner, &zamV.runner};
	takeTurns (o, vst3Runners);

	const Lv2Bundle ourLv2 (o.lv2);
	const Lv2Bundle zamLv2 ("/usr/lib/lv2/ZamCompX2.lv2");
	UridMap urids;
	const Lv2Options options (urids, o.block);
	Lv2Side ourL (ourLv2, compressor.settings, o.block, 2, {});
	Lv2Side zamL (zamLv2, zamSettings, o.block, 3, {urids.feature (), &options.feature});
	std::vector<Runner*> lv2Runners {&ourL.runner, &zamL.runner};
	takeTurns (o, lv2Runners);

	struct Row
	{
		const char* format;
		const Runner& ours;
		const Runner& theirs;
	};
	for (const Row& row : {Row {"CLAP", ourC.runner, zamC.runner}, Row {"VST 3", ourV.runner, zamV.runner},
	                       Row {"LV2", ourL.runner, zamL.runner}})
	{
		const double a = median (row.ours.factors);
		const double b = median (row.theirs.factors);
		std::printf ("%-8s %22.1f %22.1f %10.3f\n", row.format, a, b, a / b);
	}
	std::printf ("ours: the render table's compressor case (%s); ZamCompX2: -30 dB, 4:1, side-chain "
	             "silent (medians of %d runs of %g s, blocks of %d)\n",
	             compressor.name, o.runs, o.seconds, o.block);
	return 0;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		Options o;
		std::vector<std::string> positional;
		for (int i = 1; i < argc; ++i)
		{
			const std::string a = argv[i];
			if (i + 1 < argc && a == "--seconds")
				o.seconds = std::atof (argv[++i]);
			else if (i + 1 < argc && a == "--runs")
				o.runs = std::atoi (argv[++i]);
			else if (i + 1 < argc && a == "--block")
				o.block = std::atoi (argv[++i]);
			else if (i + 1 < argc && a == "--zam")
				o.lv2 = argv[++i];
			else
				positional.push_back (a);
		}
		if (positional.size () != 2 || !(o.seconds > 0.0) || o.runs < 1 || o.block < 1)
		{
			std::fprintf (stderr, "usage: brak_clapbench VST3_BUNDLE CLAP_MODULE [--seconds S] "
			                      "[--runs N] [--block B] [--zam LV2_BUNDLE]\n");
			return 2;
		}
		o.vst3 = positional[0];
		o.clap = positional[1];
		const int status = formats (o);
		return status != 0 || o.lv2.empty () ? status : versusZam (o);
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "brak_clapbench: %s\n", e.what ());
		return 1;
	}
}
