// brak_blocksize: what a sample costs at each block length, against its cost in blocks of
// 512. A host running live (the JACK application at periods of 32 to 128 samples) calls
// process() many times more often than an offline render does, so whatever is done once
// per call weighs more; this shows how much.
//
//   brak_blocksize [--rounds N]
//   brak_blocksize --lv2 BUNDLE_DIR [BUNDLE_DIR ...] [--rounds N]
//
// Without --lv2 it drives the real-time core every format calls (ProcessorCore); with it,
// each LV2 bundle through lilv, as an LV2 host does. Two bundles (an earlier build and
// this one) are measured by turns in the same process, so that the machine's changes of
// speed fall on both alike.
//
// Two settings: the compressor path (-30 dB, 4:1, 1176, saturation 50 %, make-up on, the
// drive stages off) and the same with all three drive stages at 50 % and Oversample 32X.
// 48 kHz stereo loud tones. Every block length has instances of its own, which take a
// piece of the signal in blocks of that length by turns with the other lengths, round
// after round; the figure is the median over the rounds of the piece's CPU time on the
// thread's clock, per sample.
#include "coresubject.h"
#include "loudsignal.h"
#include "subject.h"
#if BRAK_BLOCKSIZE_LV2
#include "lv2subject.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Bench;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlockSizes[] = {16, 32, 64, 128, 256, 512};
constexpr int32_t kReferenceBlock = 512;
// The signal: a whole number of blocks of every length above.
constexpr int32_t kSignalFrames = 1 << 16;

struct BenchCase
{
	const char* name;
	std::vector<const char*> settings;
	int32_t pieceFrames; // samples per timed piece: a few milliseconds of CPU time
};

const std::vector<BenchCase>& benchCases ()
{
	static const std::vector<BenchCase> cases = {
	    {"compressor",
	     {"Threshold=-30", "Ratio=4:1", "Att/Rel=1176", "Saturation=50", "Auto Makeup=1"},
	     1 << 16},
	    {"drives 32X",
	     {"Threshold=-30", "Ratio=4:1", "Att/Rel=1176", "Saturation=50", "Auto Makeup=1",
	      "Overdrive On=1", "Overdrive=50", "Distortion On=1", "Distortion=50", "Fuzz On=1",
	      "Fuzz=50", "Oversample=32X"},
	     1 << 13},
	};
	return cases;
}

int64_t threadNanoseconds ()
{
	timespec t {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
	return int64_t (t.tv_sec) * 1000000000 + t.tv_nsec;
}

double median (std::vector<double> values)
{
	std::sort (values.begin (), values.end ());
	return values[values.size () / 2];
}

struct Signal
{
	std::vector<float> inL, inR, outL, outR;
	Signal ()
	: inL (kSignalFrames), inR (kSignalFrames), outL (kSignalFrames), outR (kSignalFrames)
	{
		fillLoudTones (inL, inR, kSampleRate);
	}
};

// One instance at one block length, going on through the signal where its last piece
// ended.
struct Lane
{
	std::unique_ptr<BlockSubject> subject;
	int32_t block = 0;
	int32_t position = 0;
	std::vector<double> nsPerSample;

	// One piece of `frames` samples in blocks; its CPU nanoseconds per sample.
	double runPiece (Signal& s, int32_t frames)
	{
		const int64_t t0 = threadNanoseconds ();
		for (int32_t done = 0; done < frames; done += block)
		{
			subject->run (s.inL.data () + position, s.inR.data () + position,
			              s.outL.data () + position, s.outR.data () + position, block);
			position = (position + block) % kSignalFrames;
		}
		return double (threadNanoseconds () - t0) / double (frames);
	}
};

struct Options
{
	std::vector<std::string> lv2Bundles;
	int rounds = 31;
};

Options readOptions (int argc, char* argv[])
{
	Options o;
	bool bundles = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string a = argv[i];
		if (a == "--rounds" && i + 1 < argc)
		{
			o.rounds = std::max (1, std::atoi (argv[++i]));
			bundles = false;
		}
		else if (a == "--lv2")
			bundles = true;
		else if (bundles)
			o.lv2Bundles.push_back (a);
		else
			throw std::runtime_error ("usage: brak_blocksize [--lv2 BUNDLE_DIR ...] [--rounds N]");
	}
#if !BRAK_BLOCKSIZE_LV2
	if (!o.lv2Bundles.empty ())
		throw std::runtime_error ("this build has no LV2 host");
#endif
	return o;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		const Options options = readOptions (argc, argv);
		Signal signal;

		std::vector<std::string> subjectNames;
#if BRAK_BLOCKSIZE_LV2
		std::vector<std::unique_ptr<Host::Lv2Bundle>> bundles;
		for (const auto& dir : options.lv2Bundles)
		{
			bundles.push_back (std::make_unique<Host::Lv2Bundle> (dir));
			subjectNames.push_back ("LV2 " + dir);
		}
#endif
		if (subjectNames.empty ())
			subjectNames.push_back ("core (ProcessorCore)");
		auto makeSubject = [&] (size_t index,
		                        const BenchCase& c) -> std::unique_ptr<BlockSubject> {
#if BRAK_BLOCKSIZE_LV2
			if (!bundles.empty ())
				return std::make_unique<Lv2Subject> (*bundles[index], kSampleRate, c.settings);
#endif
			(void)index;
			return std::make_unique<CoreSubject> (kSampleRate, c.settings);
		};

		std::printf ("48 kHz stereo, loud tones; CPU ns per sample, median of %d pieces "
		             "taken by turns; (x) = against blocks of %d\n",
		             options.rounds, kReferenceBlock);
		for (size_t n = 0; n < subjectNames.size (); ++n)
			std::printf ("  [%zu] %s\n", n + 1, subjectNames[n].c_str ());

		for (const BenchCase& c : benchCases ())
		{
			// lanes[subject][block length]
			std::vector<std::vector<Lane>> lanes (subjectNames.size ());
			for (size_t n = 0; n < lanes.size (); ++n)
				for (int32_t block : kBlockSizes)
				{
					Lane lane;
					lane.subject = makeSubject (n, c);
					lane.block = block;
					lane.runPiece (signal, c.pieceFrames); // warm-up, not counted
					lanes[n].push_back (std::move (lane));
				}
			const size_t lengths = std::size (kBlockSizes);
			for (int r = 0; r < options.rounds; ++r)
				for (size_t k = 0; k < lengths; ++k)
					for (size_t m = 0; m < lanes.size (); ++m)
					{
						// a different order every round
						Lane& lane = lanes[(m + size_t (r)) % lanes.size ()][(k + size_t (r)) % lengths];
						lane.nsPerSample.push_back (lane.runPiece (signal, c.pieceFrames));
					}

			std::printf ("\n%-12s %6s", c.name, "block");
			for (size_t n = 0; n < lanes.size (); ++n)
				std::printf ("   [%zu] ns/sample (x)", n + 1);
			if (lanes.size () == 2)
				std::printf ("   [2]/[1]");
			std::printf ("\n");
			for (size_t k = 0; k < lengths; ++k)
			{
				std::printf ("%-12s %6d", "", kBlockSizes[k]);
				double first = 0.0;
				for (size_t n = 0; n < lanes.size (); ++n)
				{
					const double ns = median (lanes[n][k].nsPerSample);
					const double reference = median (lanes[n][lengths - 1].nsPerSample);
					std::printf ("   %9.2f (%4.2fx)     ", ns, ns / reference);
					if (n == 0)
						first = ns;
					else if (lanes.size () == 2)
						std::printf ("   %5.3f", ns / first);
				}
				std::printf ("\n");
			}
		}
		return 0;
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "brak_blocksize: %s\n", e.what ());
		return 1;
	}
}
