// A long session in one process: N instances of a bundle (default 32), loaded as a host
// loads it, processed by two audio threads at 32X with random automation of every
// setting, while a third thread saves the state of random instances and restores it into
// others (processor and controller), as a host does for presets, undo and copy/paste.
// With --editor the first instance's editor is open in a window on a private Xvfb server,
// its meters fed from that instance's output as a host relays them, and the host's run
// loop turning (VSTGUI's timers redraw them).
//
//   brak_soak BUNDLE [--seconds S] [--instances N] [--seed N] [--editor]
//
// Every output sample must be finite and within kOutputBound; a thread that stops making
// progress for kStuckSeconds is reported as stuck (the watchdog) and the run fails. At the
// end: blocks processed, per-block CPU time (median, 99.9th percentile, maximum) and the
// peak resident memory. Exit 0 when clean, 1 otherwise.
#include "brakhost/editorsession.h"
#include "brakhost/hostframe.h"
#include "hostlib/guardedmain.h"
#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/offlineprocessor.h"
#include "hostlib/plugininstance.h"
#include "hostlib/privatexserver.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace BrakCompressorProVST {
namespace {

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

constexpr int kAudioThreads = 2;
constexpr int32 kBlockSize = 256;
constexpr double kSampleRate = 48000.0;
// Input peaks at 1.0; +24 dB of make-up and +24 dB of output gain on top give at most
// about 250. Anything past 1000 (+60 dBFS) is a blow-up, not a setting.
constexpr float kOutputBound = 1000.f;
constexpr int kStuckSeconds = 20;
// Points per block: a few settings move in every block, so that every one of them moves
// many times a second across the instances.
constexpr int kPointsPerBlock = 3;
// One block in this many leaves 32X for a random oversampling step, and the next returns.
constexpr int kOversampleExcursion = 200;
constexpr Vst::ParamID kOversampleId = 121;
constexpr Vst::ParamID kBypassId = 107;
// The state thread's pace: a save and a restore every few milliseconds.
constexpr std::chrono::milliseconds kStatePause {3};
// The main thread's turn: the watchdog's look, and with an editor the host's run loop.
constexpr std::chrono::milliseconds kMainTurn {50};
constexpr size_t kMeterCount = std::size (Host::kMeterIds);

int64_t threadCpuNanoseconds ()
{
	timespec t {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<int64_t> (t.tv_sec) * 1000000000 + t.tv_nsec;
}

long peakResidentKiB ()
{
	std::ifstream status ("/proc/self/status");
	std::string line;
	while (std::getline (status, line))
		if (line.rfind ("VmHWM:", 0) == 0)
			return std::atol (line.c_str () + 6);
	return 0;
}

struct Instance
{
	std::unique_ptr<Host::PluginInstance> plugin;
	std::unique_ptr<Host::OfflineProcessor> processor;
};

struct Failure
{
	std::mutex lock;
	std::string first; // empty while clean
	void report (const std::string& what)
	{
		std::lock_guard<std::mutex> guard (lock);
		if (first.empty ())
			first = what;
	}
};

struct AudioThreadResult
{
	int64_t blocks = 0;
	std::vector<int64_t> blockNs; // a sample of block times, every block up to the capacity
};

class Soak
{
public:
	Soak (std::shared_ptr<Host::Module> module, int count, unsigned seed) : seed (seed)
	{
		Host::ProcessSettings settings;
		settings.sampleRate = kSampleRate;
		settings.maxBlockSize = kBlockSize;
		for (int i = 0; i < count; ++i)
		{
			Instance instance;
			instance.plugin = std::make_unique<Host::PluginInstance> (module);
			instance.processor = std::make_unique<Host::OfflineProcessor> (*instance.plugin, settings);
			instances.push_back (std::move (instance));
		}
		for (const auto& p : instances.front ().plugin->parameters ())
			if (!(p.flags & Vst::ParameterInfo::kIsReadOnly))
				settingIds.push_back (p.id);
	}

	bool run (std::chrono::seconds duration, bool withEditor)
	{
		// The editor lives on this thread, as a host's does on its main thread; the state
		// thread then leaves the first instance's controller alone.
		Host::PrivateXServer server;
		std::unique_ptr<Display, int (*) (Display*)> display (nullptr, XCloseDisplay);
		std::unique_ptr<Host::EditorSession> editor;
		Window window = 0;
		if (withEditor)
		{
			if (server.name.empty ())
				throw Host::HostError ("--editor: Xvfb could not be started");
			::setenv ("DISPLAY", server.name.c_str (), 1);
			display.reset (XOpenDisplay (server.name.c_str ()));
			if (!display)
				throw Host::HostError ("--editor: cannot open " + server.name);
			Display* x = display.get ();
			window = XCreateSimpleWindow (x, RootWindow (x, DefaultScreen (x)), 0, 0, 880, 760, 0, 0, 0);
			XMapWindow (x, window);
			XSync (x, False);
			editor = std::make_unique<Host::EditorSession> (*instances.front ().plugin,
			                                                std::vector<std::string> {},
			                                                std::vector<std::string> {});
			editor->attach (reinterpret_cast<void*> (window));
			editorOpen = true;
		}

		const auto end = Clock::now () + duration;
		std::vector<std::thread> threads;
		AudioThreadResult results[kAudioThreads];
		for (int t = 0; t < kAudioThreads; ++t)
			threads.emplace_back ([this, t, &results] { audioThread (t, results[t]); });
		threads.emplace_back ([this] { stateThread (); });

		// Watchdog: every thread's heartbeat must move within kStuckSeconds.
		std::vector<uint64_t> lastBeat (kAudioThreads + 1, 0);
		std::vector<Clock::time_point> lastMove (kAudioThreads + 1, Clock::now ());
		while (Clock::now () < end && failure.first.empty ())
		{
			if (editor)
			{
				auto& controller = editor->controller ();
				for (size_t m = 0; m < kMeterCount; ++m)
					controller.setParamNormalized (Host::kMeterIds[m], meters[m].load ());
				editor->frame ().runFor (kMainTurn);
				++editorTurns;
			}
			else
				std::this_thread::sleep_for (kMainTurn);
			for (int t = 0; t <= kAudioThreads; ++t)
			{
				const uint64_t beat = heartbeats[t].load ();
				if (beat != lastBeat[t])
				{
					lastBeat[t] = beat;
					lastMove[t] = Clock::now ();
				}
				else if (Clock::now () - lastMove[t] > std::chrono::seconds (kStuckSeconds))
				{
					std::printf ("watchdog: thread %d made no progress for %d s: stuck\n", t,
					             kStuckSeconds);
					std::fflush (stdout);
					std::_Exit (1);
				}
			}
		}
		stop = true;
		for (auto& thread : threads)
			thread.join ();
		editor.reset ();
		if (window)
			XDestroyWindow (display.get (), window);

		std::vector<int64_t> all;
		int64_t blocks = 0;
		for (const auto& r : results)
		{
			blocks += r.blocks;
			all.insert (all.end (), r.blockNs.begin (), r.blockNs.end ());
		}
		std::sort (all.begin (), all.end ());
		const auto at = [&] (double q) {
			return all.empty () ? 0.0
			                    : static_cast<double> (all[std::min (all.size () - 1,
			                                                         static_cast<size_t> (q * all.size ()))]) * 1e-3;
		};
		std::printf ("instances %zu, audio threads %d, blocks %lld of %d samples (%.1f s of audio "
		             "per instance), state saves and restores %lld\n",
		             instances.size (), kAudioThreads, static_cast<long long> (blocks), kBlockSize,
		             static_cast<double> (blocks) * kBlockSize / kSampleRate /
		                 static_cast<double> (instances.size ()),
		             static_cast<long long> (stateRounds.load ()));
		std::printf ("block CPU time: median %.1f us, 99.9 %% %.1f us, max %.1f us (%zu blocks "
		             "timed)\n",
		             at (0.5), at (0.999), all.empty () ? 0.0 : static_cast<double> (all.back ()) * 1e-3,
		             all.size ());
		std::printf ("peak resident memory: %ld KiB\n", peakResidentKiB ());
		if (withEditor)
			std::printf ("editor open on %s, %lld turns of the run loop with meters fed\n",
			             server.name.c_str (), static_cast<long long> (editorTurns));
		if (!failure.first.empty ())
			std::printf ("FAILED: %s\n", failure.first.c_str ());
		else
			std::printf ("clean\n");
		return failure.first.empty ();
	}

private:
	void audioThread (int index, AudioThreadResult& result)
	{
		constexpr size_t kTimedBlocks = 1 << 20;
		result.blockNs.reserve (kTimedBlocks);
		std::mt19937 rng (seed + static_cast<unsigned> (index));
		std::uniform_real_distribution<float> unit (0.f, 1.f);
		std::uniform_int_distribution<size_t> pick (0, settingIds.size () - 1);
		std::vector<bool> excursion (instances.size (), false);
		// Instances index, index + 2, ...: each audio thread owns its half, all at 32X.
		for (size_t i = static_cast<size_t> (index); i < instances.size (); i += kAudioThreads)
			instances[i].processor->addChange ({kOversampleId, 1.0, 0});
		while (!stop)
		{
			for (size_t i = static_cast<size_t> (index); i < instances.size () && !stop;
			     i += kAudioThreads)
			{
				auto& p = *instances[i].processor;
				// Signal: noise with a slowly moving level, from silence to full scale.
				const float level = std::pow (unit (rng), 3.f);
				for (int32 c = 0; c < p.inputChannels (); ++c)
				{
					float* in = p.inputChannel (c);
					for (int32 n = 0; n < kBlockSize; ++n)
						in[n] = level * (2.f * unit (rng) - 1.f);
				}
				for (int k = 0; k < kPointsPerBlock; ++k)
				{
					const Vst::ParamID id = settingIds[pick (rng)];
					if (id == kOversampleId)
						continue;
					// Bypass on a tenth of the time, so that the instances mostly work.
					const double v = id == kBypassId ? (unit (rng) < 0.1f ? 1.0 : 0.0) : unit (rng);
					p.addChange ({id, v, static_cast<int32> (unit (rng) * (kBlockSize - 1))});
				}
				if (excursion[i])
					p.addChange ({kOversampleId, 1.0, 0});
				excursion[i] = rng () % kOversampleExcursion == 0;
				if (excursion[i])
					p.addChange ({kOversampleId, unit (rng), 0});

				const int64_t t0 = threadCpuNanoseconds ();
				p.processBlock (kBlockSize);
				const int64_t t1 = threadCpuNanoseconds ();
				if (result.blockNs.size () < kTimedBlocks)
					result.blockNs.push_back (t1 - t0);
				++result.blocks;
				checkOutput (p, i);
				if (i == 0)
					for (const auto& point : p.lastBlockOutput ())
						for (size_t m = 0; m < kMeterCount; ++m)
							if (point.id == Host::kMeterIds[m])
								meters[m].store (point.value);
			}
			heartbeats[index].fetch_add (1);
		}
	}

	void checkOutput (Host::OfflineProcessor& p, size_t instance)
	{
		for (int32 c = 0; c < p.outputChannels (); ++c)
		{
			const float* out = p.outputChannel (c);
			for (int32 n = 0; n < kBlockSize; ++n)
				if (!std::isfinite (out[n]) || std::fabs (out[n]) > kOutputBound)
				{
					failure.report ("instance " + std::to_string (instance) + " channel " +
					                std::to_string (c) + " sample " + std::to_string (n) + ": " +
					                std::to_string (out[n]));
					stop = true;
					return;
				}
		}
	}

	// The host's main thread: a state saved from one random instance restored into
	// another, processor first and then its controller, as when a preset is applied.
	void stateThread ()
	{
		std::mt19937 rng (seed + 100);
		std::uniform_int_distribution<size_t> pick (0, instances.size () - 1);
		while (!stop)
		{
			auto& from = *instances[pick (rng)].plugin;
			const size_t toIndex = pick (rng);
			auto& to = *instances[toIndex].plugin;
			auto stream = owned (new ResizableMemoryIBStream);
			if (from.component ().getState (stream) == kResultOk)
			{
				stream->rewind ();
				to.component ().setState (stream);
				auto* controller = to.controller ();
				if (controller && !(toIndex == 0 && editorOpen))
				{
					stream->rewind ();
					controller->setComponentState (stream);
				}
			}
			stateRounds.fetch_add (1);
			heartbeats[kAudioThreads].fetch_add (1);
			std::this_thread::sleep_for (kStatePause);
		}
	}

	unsigned seed;
	std::vector<Instance> instances;
	std::vector<Vst::ParamID> settingIds;
	std::atomic<bool> stop {false};
	std::atomic<uint64_t> heartbeats[kAudioThreads + 1] {};
	std::atomic<int64_t> stateRounds {0};
	std::atomic<bool> editorOpen {false};
	std::atomic<double> meters[kMeterCount] {};
	int64_t editorTurns = 0;
	Failure failure;
};

int argument (int argc, char** argv, const std::string& name, int fallback)
{
	for (int i = 2; i + 1 < argc; ++i)
		if (argv[i] == name)
			return std::atoi (argv[i + 1]);
	return fallback;
}

int run (int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf (stderr,
		              "usage: brak_soak BUNDLE [--seconds S] [--instances N] [--seed N] [--editor]\n");
		return 2;
	}
	const int seconds = argument (argc, argv, "--seconds", 60);
	const int count = std::max (1, argument (argc, argv, "--instances", 32));
	const auto seed = static_cast<unsigned> (argument (argc, argv, "--seed", 20261217));
	bool withEditor = false;
	for (int i = 2; i < argc; ++i)
		if (std::string (argv[i]) == "--editor")
			withEditor = true;
	std::setvbuf (stdout, nullptr, _IOLBF, 0);

	const auto module = Host::Module::load (argv[1]);
	bool clean = false;
	{
		Soak soak (module, count, seed);
		std::printf ("soak: %d instances of %s for %d s at 32X, seed %u\n", count, argv[1], seconds,
		             seed);
		clean = soak.run (std::chrono::seconds (seconds), withEditor);
	}
	return clean ? 0 : 1;
}

} // namespace
} // namespace BrakCompressorProVST

int main (int argc, char** argv)
{
	return BrakCompressorProVST::Host::guardedMain (
	    "brak_soak", [&] { return BrakCompressorProVST::run (argc, argv); });
}
