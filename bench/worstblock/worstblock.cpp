// The slowest block, not the average one: every process() call of a long run timed on the
// thread's CPU clock, for the compressor path and the three drive stages at three
// oversampling factors, at four block sizes, while a host's everyday events happen every
// few blocks. An audio interface drops out on the worst block, so the figure that matters
// is the maximum against the median.
//
//   build/bench/brak_worstblock [--seconds S] [--min-blocks N] [--repeats R] [--data DIR]
//
// Each (setting, block size, event) is run R times (default 3) on a fresh processor, with
// the same signal and the same events at the same blocks. Two maxima are reported: the
// smallest of the R runs' maxima, and the stall figure, the largest over the blocks of
// each block's smallest time in the R runs. On this kind of machine (a virtual machine
// shared with other work) about one block in a hundred and fifty takes an interrupt or a
// hypervisor exit of 20 to 150 us, charged to the thread's CPU clock like its own work, so
// every run long enough to matter has one somewhere and the first figure mostly measures
// the machine. A stall of ours (an allocation, a first touch, a denormal run) happens at
// the same block in every run, since the runs are alike; an interrupt almost never hits
// the same block three times. The 99.9th percentile is the smallest of the R, the median
// the middle of the R medians. The first block of a run is left out: it is where a host's
// first call may touch memory for the first time.
//
// An event toggles between two states (say bypass off and on) every kEventPeriod blocks.
// The median that the maximum is held against is the larger of the two states' own
// medians, so that switching to a dearer setting (a drive stage on, 32X) is not counted as
// a stall; a stall is a block dearer than the state it runs in.
#include "processorrig.h"

#include "../loudsignal.h"
#include "parameters/parameterid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Bench {
namespace {

constexpr int kEventPeriod = 8;
constexpr double kTargetRatio = 3.0;
constexpr int32_t kBlockSizes[] = {32, 64, 512, 2048};
// Long enough that the signal does not repeat within a 2048-sample block's period.
constexpr size_t kSignalSamples = 1 << 16;

struct Setting
{
	const char* name;
	const char* shortName; // for the picture's axis
	std::vector<Point> points;
};

// The compressor working hard with make-up on: -30 dB, 4:1, about 20 dB of reduction on
// the loud tones.
std::vector<Point> compressorPoints ()
{
	return {{kParamInputGain, 0.5},  {kParamThreshold, 0.5},     {kParamRatio, 0.4},
	        {kParamAttRel, 1.0},     {kParamAutoMakeup, 1.0},    {kParamOutputGain, 0.5},
	        {kParamSaturation, 0.25}, {kParamBypass, 0.0},       {kParamOverdriveOn, 0.0},
	        {kParamOverdrive, 0.5},  {kParamDistortionOn, 0.0}, {kParamDistortion, 0.5},
	        {kParamFuzzOn, 0.0},     {kParamFuzz, 0.5},         {kParamDriveFilter, 0.1},
	        {kParamOversample, 0.0}};
}

std::vector<Point> withDrives (double oversample)
{
	auto points = compressorPoints ();
	for (auto& [id, value] : points)
	{
		if (id == kParamOverdriveOn || id == kParamDistortionOn || id == kParamFuzzOn)
			value = 1.0;
		if (id == kParamOversample)
			value = oversample;
	}
	return points;
}

std::vector<Setting> settings ()
{
	return {{"compressor + make-up", "comp.", compressorPoints ()},
	        {"drives, oversample OFF", "drives OFF", withDrives (0.0)},
	        {"drives, oversample 4X", "drives 4X", withDrives (0.25)},
	        {"drives, oversample 32X", "drives 32X", withDrives (1.0)}};
}

// What happens between or within blocks when an event fires; `second` says which of the
// event's two states to go to.
struct EventContext
{
	ProcessorRig& rig;
	const Setting& setting;
	bool second;
	bool* silent;
	const std::vector<char>* records; // two saved states
};

struct Event
{
	const char* name;
	std::function<void (EventContext&)> fire;
};

double valueOf (const Setting& s, Steinberg::Vst::ParamID id)
{
	for (const auto& [pid, v] : s.points)
		if (pid == id)
			return v;
	return 0.0;
}

std::vector<Event> events ()
{
	auto toggle = [] (Steinberg::Vst::ParamID id) {
		return [id] (EventContext& c) {
			const double base = valueOf (c.setting, id);
			c.rig.queue ({{id, c.second ? 1.0 - base : base}});
		};
	};
	return {
	    {"steady", [] (EventContext&) {}},
	    // A point on every setting: levels move, lists step, switches flip; the
	    // oversampling has its own row below, as it changes what a block costs.
	    {"automation, every parameter",
	     [] (EventContext& c) {
		     std::vector<Point> points;
		     for (const auto& [id, base] : c.setting.points)
		     {
			     double v = base;
			     if (id == kParamAttRel || id == kParamDistortionOn)
				     v = c.second ? 1.0 - base : base;
			     else if (id == kParamBypass || id == kParamAutoMakeup || id == kParamOversample)
				     v = base;
			     else
				     v = c.second ? std::min (1.0, base + 0.1) : base;
			     points.emplace_back (id, v);
		     }
		     c.rig.queue (points);
	     }},
	    {"oversample OFF > 32X > OFF",
	     [] (EventContext& c) { c.rig.queue ({{kParamOversample, c.second ? 1.0 : 0.0}}); }},
	    {"att/rel flip", toggle (kParamAttRel)},
	    {"drive stage on/off", toggle (kParamDistortionOn)},
	    {"state restore", [] (EventContext& c) { c.rig.restoreState (c.records[c.second ? 1 : 0]); }},
	    {"bypass on/off", toggle (kParamBypass)},
	    {"silence <> loud", [] (EventContext& c) { *c.silent = c.second; }},
	    {"setActive off/on", [] (EventContext& c) { c.rig.reactivate (); }},
	};
}

struct RunFigures
{
	double medianNs = 0;    // the dearer state's median
	double p999Ns = 0;
	double maxNs = 0;
	std::vector<int64_t> times; // every block after the first, in order
};

double percentile (std::vector<int64_t> v, double q)
{
	if (v.empty ())
		return 0.0;
	const size_t k = std::min (v.size () - 1, static_cast<size_t> (q * static_cast<double> (v.size ())));
	std::nth_element (v.begin (), v.begin () + static_cast<std::ptrdiff_t> (k), v.end ());
	return static_cast<double> (v[k]);
}

RunFigures runOnce (const Setting& setting, const Event& event, int32_t block, int blocks,
                    const std::vector<float>& loudL, const std::vector<float>& loudR,
                    const std::vector<float>& quiet)
{
	ProcessorRig rig (block);
	// The second record: the same setting with another threshold and character, so that a
	// restore changes what the chain does.
	rig.queue (setting.points);
	rig.processBlock (quiet, quiet, 0);
	std::vector<char> records[2];
	records[0] = rig.saveState ();
	rig.queue ({{kParamThreshold, 0.2}, {kParamAttRel, 1.0 - valueOf (setting, kParamAttRel)}});
	rig.processBlock (quiet, quiet, 0);
	records[1] = rig.saveState ();
	rig.restoreState (records[0]);
	rig.reactivate (); // a clean start, as a host's first activation

	RunFigures f;
	f.times.reserve (static_cast<size_t> (blocks));
	std::vector<int64_t> phase[2];
	bool silent = false;
	size_t offset = 0;
	for (int b = 0; b < blocks; ++b)
	{
		if (b > 0 && b % kEventPeriod == 0)
		{
			EventContext c {rig, setting, (b / kEventPeriod) % 2 == 1, &silent, records};
			event.fire (c);
		}
		const int64_t ns = silent ? rig.processBlock (quiet, quiet, offset)
		                          : rig.processBlock (loudL, loudR, offset);
		offset = (offset + static_cast<size_t> (block)) % kSignalSamples;
		if (b == 0)
			continue;
		f.times.push_back (ns);
		phase[(b / kEventPeriod) % 2].push_back (ns);
	}
	f.medianNs = std::max (percentile (phase[0], 0.5), percentile (phase[1], 0.5));
	f.p999Ns = percentile (f.times, 0.999);
	f.maxNs = static_cast<double> (*std::max_element (f.times.begin (), f.times.end ()));
	return f;
}

struct Row
{
	std::string setting;
	int32_t block;
	std::string event;
	double medianUs, p999Us, maxUs, stallUs;
	double ratio () const { return stallUs / medianUs; }
};

int argument (int argc, char** argv, const std::string& name, int fallback)
{
	for (int i = 1; i + 1 < argc; ++i)
		if (argv[i] == name)
			return std::atoi (argv[i + 1]);
	return fallback;
}

std::string textArgument (int argc, char** argv, const std::string& name)
{
	for (int i = 1; i + 1 < argc; ++i)
		if (argv[i] == name)
			return argv[i + 1];
	return {};
}

int run (int argc, char** argv)
{
	const int seconds = argument (argc, argv, "--seconds", 2);
	const int minBlocks = argument (argc, argv, "--min-blocks", 1000);
	const int repeats = std::max (1, argument (argc, argv, "--repeats", 3));
	const std::string dataDir = textArgument (argc, argv, "--data");

	std::vector<float> loudL (kSignalSamples), loudR (kSignalSamples);
	fillLoudTones (loudL, loudR, ProcessorRig::kSampleRate);
	const std::vector<float> quiet (kSignalSamples, 0.f);

	std::vector<Row> rows;
	std::ofstream distribution;
	if (!dataDir.empty ())
		distribution.open (dataDir + "/worst-block.dat");
	int column = 0;
	for (const Setting& setting : settings ())
		for (int32_t block : kBlockSizes)
		{
			const int blocks = std::max (
			    minBlocks, static_cast<int> (seconds * ProcessorRig::kSampleRate / block));
			double steadyMedian = 0;
			std::vector<int64_t> steadyTimes;
			double worstEventRatio = 0;
			double steadyStallRatio = 0;
			for (const Event& event : events ())
			{
				std::vector<double> medians, p999s, maxima;
				std::vector<int64_t> fastest;
				for (int r = 0; r < repeats; ++r)
				{
					RunFigures f = runOnce (setting, event, block, blocks, loudL, loudR, quiet);
					medians.push_back (f.medianNs);
					p999s.push_back (f.p999Ns);
					maxima.push_back (f.maxNs);
					if (fastest.empty ())
						fastest = f.times;
					for (size_t i = 0; i < fastest.size (); ++i)
						fastest[i] = std::min (fastest[i], f.times[i]);
					if (r == 0 && std::string (event.name) == "steady")
						steadyTimes = std::move (f.times);
				}
				std::sort (medians.begin (), medians.end ());
				Row row {setting.name,
				         block,
				         event.name,
				         medians[medians.size () / 2] * 1e-3,
				         *std::min_element (p999s.begin (), p999s.end ()) * 1e-3,
				         *std::min_element (maxima.begin (), maxima.end ()) * 1e-3,
				         static_cast<double> (*std::max_element (fastest.begin (), fastest.end ())) * 1e-3};
				if (row.event == "steady")
				{
					steadyMedian = row.medianUs;
					steadyStallRatio = row.ratio ();
				}
				else
					worstEventRatio = std::max (worstEventRatio, row.ratio ());
				rows.push_back (row);
				std::fprintf (stderr,
				              "%-24s %5d  %-28s median %8.1f us  p99.9 %8.1f us  max %8.1f us"
				              "  stall %8.1f us  %5.2fx\n",
				              row.setting.c_str (), block, row.event.c_str (), row.medianUs,
				              row.p999Us, row.maxUs, row.stallUs, row.ratio ());
			}
			// For the picture: the steady run's distribution relative to its median (0.1st,
			// 25th, 75th and 99.9th percentiles, the maximum of the first run), its stall
			// figure and the worst event's, and the median in microseconds.
			if (distribution.is_open ())
			{
				const double m = steadyMedian * 1e3;
				distribution << column++ << " \"" << setting.shortName << ", " << block << "\" "
				             << percentile (steadyTimes, 0.001) / m << ' '
				             << percentile (steadyTimes, 0.25) / m << ' '
				             << percentile (steadyTimes, 0.75) / m << ' '
				             << percentile (steadyTimes, 0.999) / m << ' '
				             << static_cast<double> (*std::max_element (steadyTimes.begin (),
				                                                        steadyTimes.end ())) / m
				             << ' ' << steadyStallRatio << ' ' << worstEventRatio << ' '
				             << steadyMedian << '\n';
			}
		}

	std::printf ("| Setting | Block | Event | Median µs | 99.9 %% µs | Max µs | Stall µs | Stall / median |\n");
	std::printf ("|---|---:|---|---:|---:|---:|---:|---:|\n");
	int misses = 0;
	for (const Row& r : rows)
	{
		const bool over = r.ratio () > kTargetRatio;
		misses += over ? 1 : 0;
		std::printf ("| %s | %d | %s | %.1f | %.1f | %.1f | %.1f | %.2f%s |\n",
		             r.setting.c_str (), r.block, r.event.c_str (), r.medianUs, r.p999Us,
		             r.maxUs, r.stallUs, r.ratio (),
		             over ? " **over**" : "");
	}
	std::printf ("\n%d of %zu rows over %.0fx the median\n", misses, rows.size (), kTargetRatio);
	return 0;
}

} // namespace
} // namespace Bench
} // namespace BrakCompressorProVST

int main (int argc, char** argv) { return BrakCompressorProVST::Bench::run (argc, argv); }
