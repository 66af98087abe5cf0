// brak_formatbench: the LV2 path against the VST 3 path in the same run, on the same
// machine, signal and settings: how fast each format's host calls get a second of stereo
// audio through, and the ratio. Both formats run the same core, so the ratio shows what
// each adapter (and its host side) costs.
//
//   brak_formatbench VST3_BUNDLE LV2_BUNDLE [--seconds S] [--runs N] [--block B]
//                    [--versus BUNDLE URI]
//
// With --versus, also another vendor's stereo LV2 compressor (by default LSP Compressor
// Stereo from Debian's lsp-plugins-lv2), set to compress as the table's compressor case
// does (threshold -30 dB, 4:1), against that case through our LV2 build: the same host
// calls, so the ratio compares the plug-ins alone.
//
// Per setting of the table, the two formats take turns, run after run, so that a change
// in the machine's speed during the measurement falls on both. Only the process()/run()
// calls are timed, in the thread's CPU time.
#include "lv2render/lv2host.h"
#include "rendertable/rendercases.h"

#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
	std::string vst3, lv2;
	std::string versusBundle, versusUri;
	double seconds = 2.0;
	int runs = 7;
	int block = 256;
};

// The settings measured: the table's stereo cases that do work (bypass copies only).
std::vector<const RenderCase*> benchCases ()
{
	std::vector<const RenderCase*> cases;
	for (const RenderCase& c : renderCases ())
		if (c.channels == 2 && std::string (c.name) != "bypass")
			cases.push_back (&c);
	return cases;
}

int bench (const Options& o)
{
	const auto module = Module::load (o.vst3);
	const Lv2Bundle lv2 (o.lv2);
	const AudioData signal = renderSignal (2);
	const int period = int (signal.frames ());
	const auto total = int64_t (o.seconds * kRenderSampleRate);

	std::printf ("%-24s %12s %12s %10s\n", "setting", "VST 3 (x RT)", "LV2 (x RT)", "LV2/VST 3");
	std::vector<double> ratios;
	for (const RenderCase* c : benchCases ())
	{
		PluginInstance plugin (module);
		ProcessSettings setup;
		setup.sampleRate = kRenderSampleRate;
		setup.maxBlockSize = o.block;
		setup.channels = 2;
		OfflineProcessor vst3 (plugin, setup);
		for (const char* s : c->settings)
		{
			const ParameterAssignment a = parseSetting (*plugin.controller (), s);
			vst3.addChange ({a.id, a.normalized, 0});
		}
		Lv2Runner lv2Runner (lv2, kRenderSampleRate, 2, o.block);
		for (const char* s : c->settings)
			applySetting (lv2, lv2Runner.controls, s);

		std::vector<double> vst3Factors, lv2Factors;
		int position = 0;
		for (int run = 0; run < o.runs; ++run)
			for (int format = 0; format < 2; ++format)
			{
				double busy = 0.0;
				for (int64_t done = 0; done < total;)
				{
					const int count = int (std::min<int64_t> ({int64_t (o.block), total - done,
					                                           int64_t (period - position)}));
					for (int ch = 0; ch < 2; ++ch)
					{
						float* in = format == 0 ? vst3.inputChannel (ch) : lv2Runner.input (ch);
						std::copy_n (signal.channels[size_t (ch)].data () + position, count, in);
					}
					const double start = cpuSeconds ();
					if (format == 0)
					{
						if (vst3.processBlock (count) != Steinberg::kResultOk)
							throw HostError ("the VST 3 plug-in failed to process a block");
					}
					else
						lv2Runner.run (count);
					busy += cpuSeconds () - start;
					done += count;
					position = (position + count) % period;
				}
				(format == 0 ? vst3Factors : lv2Factors).push_back (o.seconds / busy);
			}
		const double v = median (vst3Factors);
		const double l = median (lv2Factors);
		ratios.push_back (l / v);
		std::printf ("%-24s %12.1f %12.1f %10.3f\n", c->name, v, l, l / v);
	}
	std::printf ("LV2 path at %.3f of the VST 3 path's speed (median over the settings; medians "
	             "of %d runs of %g s, blocks of %d)\n",
	             median (ratios), o.runs, o.seconds, o.block);
	return 0;
}

// Seconds of audio per CPU second for LV2 instances fed the render signal; their runs
// alternate, so that a change in the machine's speed falls on all of them.
struct TurnTaker
{
	Lv2Runner* runner;
	std::vector<double> factors;
};

void takeTurns (const Options& o, const AudioData& signal, std::vector<TurnTaker>& takers)
{
	const int period = int (signal.frames ());
	const auto total = int64_t (o.seconds * kRenderSampleRate);
	int position = 0;
	for (int run = 0; run < o.runs; ++run)
		for (TurnTaker& t : takers)
		{
			double busy = 0.0;
			for (int64_t done = 0; done < total;)
			{
				const int count = int (std::min<int64_t> (
				    {int64_t (o.block), total - done, int64_t (period - position)}));
				for (int ch = 0; ch < 2; ++ch)
					std::copy_n (signal.channels[size_t (ch)].data () + position, count,
					             t.runner->input (ch));
				const double start = cpuSeconds ();
				t.runner->run (count);
				busy += cpuSeconds () - start;
				done += count;
				position = (position + count) % period;
			}
			t.factors.push_back (o.seconds / busy);
		}
}

int versus (const Options& o)
{
	const Lv2Bundle ours (o.lv2);
	const Lv2Bundle theirs (o.versusBundle, o.versusUri);
	const AudioData signal = renderSignal (2);
	const RenderCase& compressorCase = renderCases ().front ();

	Lv2Runner oursRunner (ours, kRenderSampleRate, 2, o.block);
	for (const char* s : compressorCase.settings)
		applySetting (ours, oursRunner.controls, s);
	UridMap urids;
	Lv2Runner theirsRunner (theirs, kRenderSampleRate, 2, o.block, {urids.feature ()});
	// The same work asked of it: -30 dB threshold (as a linear level), 4:1.
	for (const char* s : {"Attack threshold=0.0316228", "Ratio=4"})
		applySetting (theirs, theirsRunner.controls, s);

	std::vector<TurnTaker> takers {{&oursRunner, {}}, {&theirsRunner, {}}};
	takeTurns (o, signal, takers);
	const double a = median (takers[0].factors);
	const double b = median (takers[1].factors);
	Node name (lilv_plugin_get_name (theirs.plugin));
	std::printf ("%-24s %12s %12s %10s\n", "compressor at work", "ours (x RT)", "other (x RT)",
	             "ours/other");
	std::printf ("%-24s %12.1f %12.1f %10.3f\n", compressorCase.name, a, b, a / b);
	std::printf ("our LV2 at %.3f of the speed of %s (medians of %d runs of %g s, blocks of "
	             "%d)\n",
	             a / b, name ? lilv_node_as_string (name.get ()) : o.versusUri.c_str (), o.runs,
	             o.seconds, o.block);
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
			else if (i + 2 < argc && a == "--versus")
			{
				o.versusBundle = argv[++i];
				o.versusUri = argv[++i];
			}
			else
				positional.push_back (a);
		}
		if (positional.size () != 2 || !(o.seconds > 0.0) || o.runs < 1 || o.block < 1)
		{
			std::fprintf (stderr, "usage: brak_formatbench VST3_BUNDLE LV2_BUNDLE [--seconds S] "
			                      "[--runs N] [--block B] [--versus BUNDLE URI]\n");
			return 2;
		}
		o.vst3 = positional[0];
		o.lv2 = positional[1];
		const int status = bench (o);
		return status != 0 || o.versusUri.empty () ? status : versus (o);
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "brak_formatbench: %s\n", e.what ());
		return 1;
	}
}
