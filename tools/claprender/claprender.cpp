// brak_claprender: the render table through a CLAP module, loaded as a CLAP host loads it,
// for comparing the CLAP build with the VST 3 build sample by sample.
//
//   brak_claprender render MODULE OUT [METERS] [--block N] [--automation]
//       every case into OUT in brak_rendertable's format (compare the two with
//       `brak_rendertable compare`); with METERS, every block's six meter events (plain
//       values). Settings go in as parameter value events at the first block's start,
//       automation at the start of its block. Blocks of N samples (default: the table's).
//   brak_claprender compare-meters VST3_METERS CLAP_METERS [--automation]
//       the meters of a brak_rendertable render against a CLAP render's, block by block.
//   brak_claprender inside MODULE
//       the automation table with every change moved inside its block, to a sample of its
//       own: bit-identical to a render whose blocks are cut at those samples (each change
//       then at a block's start), and different from the render with the changes at the
//       blocks' starts. Prints both comparisons.
//
// The plug-in is known only through its parameters' names and its own text_to_value.
#include "claphost/clapinstance.h"
#include "claphost/clapmodule.h"
#include "hostlib/hosterror.h"
#include "rendertable/metercompare.h"
#include "rendertable/rendercases.h"
#include "rendertable/renderfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

using namespace BrakCompressorProVST::Host;

namespace {

// A change at a sample of the signal.
struct TimedChange
{
	int64_t sample;
	ParameterValue value;
};

// The six meters of a block, from the plug-in's output events.
BlockMeterValues metersOf (const OutputEvents& events)
{
	BlockMeterValues values {};
	bool seen[kRenderMeterIds.size ()] = {};
	for (const OutputEvent& e : events.events)
		for (size_t m = 0; m < kRenderMeterIds.size (); ++m)
			if (e.type == CLAP_EVENT_PARAM_VALUE && e.id == kRenderMeterIds[m])
			{
				values[m] = float (e.value);
				seen[m] = true;
			}
	for (bool s : seen)
		if (!s)
			throw HostError ("a block without all six meter events");
	return values;
}

// One case through a fresh instance: the signal in parts that end at `cuts` (and at every
// `blockSize`), each change given at its sample, inside whatever part holds it.
AudioData renderCase (const ClapModule& module, const RenderCase& c, int blockSize,
                      const std::vector<TimedChange>& changes, const std::set<int64_t>& cuts,
                      std::vector<BlockMeterValues>* meters)
{
	ClapHostContext context;
	ClapInstance instance (module, context);
	if (!instance.activate (kRenderSampleRate, 1, uint32_t (blockSize)))
		throw HostError ("the plug-in did not activate");

	const AudioData input = renderSignal (c.channels);
	AudioData output;
	output.sampleRate = kRenderSampleRate;
	output.channels.assign (size_t (c.channels), std::vector<float> (size_t (kRenderFrames)));
	std::vector<std::vector<float>> in (size_t (c.channels), std::vector<float> (size_t (blockSize)));
	std::vector<std::vector<float>> out = in;
	std::vector<const float*> inPointers;
	std::vector<float*> outPointers;
	for (int ch = 0; ch < c.channels; ++ch)
	{
		inPointers.push_back (in[size_t (ch)].data ());
		outPointers.push_back (out[size_t (ch)].data ());
	}

	InputEvents events;
	size_t nextChange = 0;
	for (int64_t start = 0; start < kRenderFrames;)
	{
		int64_t end = std::min<int64_t> (kRenderFrames, (start / blockSize + 1) * blockSize);
		const auto cut = cuts.upper_bound (start);
		if (cut != cuts.end () && *cut < end)
			end = *cut;
		const uint32_t count = uint32_t (end - start);
		events.clear ();
		for (; nextChange < changes.size () && changes[nextChange].sample < end; ++nextChange)
		{
			const TimedChange& change = changes[nextChange];
			events.addValue (uint32_t (std::max<int64_t> (0, change.sample - start)),
			                 change.value.id, change.value.value);
		}
		for (int ch = 0; ch < c.channels; ++ch)
			std::memcpy (in[size_t (ch)].data (), input.channels[size_t (ch)].data () + start,
			             sizeof (float) * count);
		OutputEvents outEvents;
		if (instance.process (inPointers.data (), outPointers.data (), uint32_t (c.channels), count,
		                      events, outEvents) == CLAP_PROCESS_ERROR)
			throw HostError ("the plug-in reported a processing error");
		for (int ch = 0; ch < c.channels; ++ch)
			std::memcpy (output.channels[size_t (ch)].data () + start, out[size_t (ch)].data (),
			             sizeof (float) * count);
		if (meters)
			meters->push_back (metersOf (outEvents));
		start = end;
	}
	return output;
}

// The case's settings at sample 0 and its automation at its blocks' starts, moved on by
// `offset (block)` samples.
template <typename Offset>
std::vector<TimedChange> changesOf (const ClapModule& module, const RenderCase& c, int blockSize,
                                    Offset offset)
{
	ClapHostContext context;
	ClapInstance reader (module, context);
	std::vector<TimedChange> changes;
	for (const char* s : c.settings)
		changes.push_back ({0, reader.parseSetting (s)});
	for (const AutomationPoint& point : c.automation)
		changes.push_back ({int64_t (point.block) * blockSize + offset (point.block),
		                    reader.parseSetting (point.setting)});
	std::stable_sort (changes.begin (), changes.end (),
	                  [] (const TimedChange& a, const TimedChange& b) { return a.sample < b.sample; });
	return changes;
}

int render (const std::string& modulePath, const std::string& outPath, const std::string& meterPath,
            int blockSize, const std::vector<RenderCase>& table)
{
	const ClapModule module (modulePath);
	std::ofstream out (outPath, std::ios::binary | std::ios::trunc);
	if (!out)
		throw HostError ("cannot write " + outPath);
	std::ofstream meterOut;
	if (!meterPath.empty ())
		meterOut.open (meterPath, std::ios::binary | std::ios::trunc);
	for (const RenderCase& c : table)
	{
		std::vector<BlockMeterValues> meters;
		const auto changes = changesOf (module, c, blockSize, [] (int) { return 0; });
		writeRenderCase (out, renderCase (module, c, blockSize, changes, {}, &meters));
		if (meterOut.is_open ())
			writeMeterCase (meterOut, meters);
	}
	if (!out.flush () || (meterOut.is_open () && !meterOut.flush ()))
		throw HostError ("cannot write the render");
	return 0;
}

// Bit-identical outputs, or the largest difference.
bool identical (const AudioData& a, const AudioData& b, double& largest)
{
	largest = 0.0;
	bool same = a.channels.size () == b.channels.size ();
	for (size_t ch = 0; same && ch < a.channels.size (); ++ch)
		for (size_t i = 0; i < a.channels[ch].size (); ++i)
			if (std::memcmp (&a.channels[ch][i], &b.channels[ch][i], sizeof (float)) != 0)
			{
				same = false;
				largest = std::max (largest, double (std::abs (a.channels[ch][i] - b.channels[ch][i])));
			}
	return same;
}

int renderInside (const std::string& modulePath)
{
	const ClapModule module (modulePath);
	bool ok = true;
	for (const RenderCase& c : automationCases ())
	{
		// a sample of its own in each block, never the block's first
		auto inside = [] (int block) { return 1 + (block * 97 + 13) % (kRenderBlockSize - 1); };
		const auto changes = changesOf (module, c, kRenderBlockSize, inside);
		std::set<int64_t> cuts;
		for (const TimedChange& change : changes)
			cuts.insert (change.sample);
		const AudioData insideBlocks = renderCase (module, c, kRenderBlockSize, changes, {}, nullptr);
		const AudioData cutBlocks = renderCase (module, c, kRenderBlockSize, changes, cuts, nullptr);
		const AudioData atStarts = renderCase (
		    module, c, kRenderBlockSize, changesOf (module, c, kRenderBlockSize, [] (int) { return 0; }),
		    {}, nullptr);
		double largest = 0.0;
		const bool same = identical (insideBlocks, cutBlocks, largest);
		std::printf ("%-26s %zu changes inside blocks: %s", c.name, c.automation.size (),
		             same ? "bit-identical to the blocks cut at them" : "DIFFERENT from the blocks cut at them");
		if (!same)
			std::printf (" (largest difference %.3g)", largest);
		double moved = 0.0;
		const bool late = identical (insideBlocks, atStarts, moved);
		std::printf ("; %s the changes at the blocks' starts (largest difference %.3g)\n",
		             late ? "SAME as" : "different from", moved);
		ok = ok && same && !late;
	}
	return ok ? 0 : 1;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		std::vector<std::string> args (argv + 1, argv + argc);
		int blockSize = kRenderBlockSize;
		for (size_t i = 0; i + 1 < args.size (); ++i)
			if (args[i] == "--block")
			{
				blockSize = std::atoi (args[i + 1].c_str ());
				args.erase (args.begin () + long (i), args.begin () + long (i) + 2);
				break;
			}
		if (blockSize < 1)
			throw HostError ("the block size must be at least 1 sample");
		const auto automation = std::find (args.begin (), args.end (), "--automation");
		const std::vector<RenderCase>& table =
		    automation != args.end () ? automationCases () : renderCases ();
		if (automation != args.end ())
		{
			args.erase (automation);
			if (blockSize != kRenderBlockSize)
				throw HostError ("the automation table runs in blocks of the table's size only");
		}
		if (!args.empty () && args[0] == "render" && (args.size () == 3 || args.size () == 4))
			return render (args[1], args[2], args.size () == 4 ? args[3] : "", blockSize, table);
		if (!args.empty () && args[0] == "compare-meters" && args.size () == 3)
			return comparePlainMeters (args[1], args[2], table);
		if (!args.empty () && args[0] == "inside" && args.size () == 2)
			return renderInside (args[1]);
		std::cerr << "usage: brak_claprender render MODULE OUT [METERS] [--block N] [--automation]\n"
		             "       brak_claprender compare-meters VST3_METERS CLAP_METERS [--automation]\n"
		             "       brak_claprender inside MODULE\n";
		return 2;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_claprender: " << e.what () << "\n";
		return 1;
	}
}
