// brak_lv2render: the render table through an LV2 bundle, loaded with lilv as a host
// loads it, for comparing the LV2 build with the VST 3 build sample by sample.
//
//   brak_lv2render render BUNDLE_DIR OUT [METERS] [--block N]
//       every case of the render table into OUT, in brak_rendertable's format (compare the
//       two with `brak_rendertable compare`); with METERS, every block's six meter ports.
//       Blocks of N samples (default: the table's block size).
//   brak_lv2render render ... --automation
//       the automation table instead (settings changed between blocks), to be compared with
//       `brak_rendertable compare --automation`.
//   brak_lv2render compare-meters VST3_METERS LV2_METERS [--automation]
//       the meters of a brak_rendertable render (normalised, as a VST 3 host gets them)
//       against an LV2 render's meter ports (plain units): equal after the parameter
//       table's conversion, block by block.
//
// The plug-in is known only through its description: ports are found by their names, list
// entries by their scale points, bypass by the lv2:enabled designation.
#include "lv2host.h"
#include "rendertable/rendercases.h"
#include "rendertable/metercompare.h"
#include "rendertable/renderfile.h"
#include "hostlib/hosterror.h"
#include "parameters/parametertable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Host;

namespace {

// One case through a fresh instance, as a host inserts the plug-in anew.
AudioData renderCase (const Lv2Bundle& b, const RenderCase& c, int blockSize,
                      std::vector<BlockMeterValues>& meters)
{
	int64_t meterPorts[6];
	for (size_t m = 0; m < kRenderMeterTitles.size (); ++m)
		if ((meterPorts[m] = b.controlNamed (kRenderMeterTitles[m])) < 0)
			throw HostError (std::string ("no meter port named ") + kRenderMeterTitles[m]);
	// Mono: one buffer on both inputs and one on both outputs, the plug-in's mono path.
	Lv2Runner runner (b, kRenderSampleRate, c.channels, blockSize);
	for (const char* s : c.settings)
		applySetting (b, runner.controls, s);

	const AudioData input = renderSignal (c.channels);
	AudioData output;
	output.sampleRate = kRenderSampleRate;
	output.channels.assign (size_t (c.channels), std::vector<float> (size_t (kRenderFrames)));
	for (int start = 0; start < kRenderFrames; start += blockSize)
	{
		const int count = std::min (blockSize, kRenderFrames - start);
		for (const AutomationPoint& change : c.automation)
			if (change.block == start / blockSize)
				applySetting (b, runner.controls, change.setting);
		for (int ch = 0; ch < c.channels; ++ch)
			std::memcpy (runner.input (ch), input.channels[size_t (ch)].data () + start,
			             sizeof (float) * size_t (count));
		runner.run (count);
		for (int ch = 0; ch < c.channels; ++ch)
			std::memcpy (output.channels[size_t (ch)].data () + start, runner.output (ch),
			             sizeof (float) * size_t (count));
		BlockMeterValues values {};
		for (size_t m = 0; m < values.size (); ++m)
			values[m] = runner.controls[size_t (meterPorts[m])];
		meters.push_back (values);
	}
	return output;
}

int render (const std::string& bundleDir, const std::string& outPath, const std::string& meterPath,
            int blockSize, const std::vector<RenderCase>& table)
{
	const Lv2Bundle bundle (bundleDir);
	std::ofstream out (outPath, std::ios::binary | std::ios::trunc);
	if (!out)
		throw HostError ("cannot write " + outPath);
	std::ofstream meterOut;
	if (!meterPath.empty ())
		meterOut.open (meterPath, std::ios::binary | std::ios::trunc);
	for (const RenderCase& c : table)
	{
		std::vector<BlockMeterValues> meters;
		writeRenderCase (out, renderCase (bundle, c, blockSize, meters));
		if (meterOut.is_open ())
			writeMeterCase (meterOut, meters);
	}
	if (!out.flush () || (meterOut.is_open () && !meterOut.flush ()))
		throw HostError ("cannot write the render");
	return 0;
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
			// the points fall on the table's blocks
			if (blockSize != kRenderBlockSize)
				throw HostError ("the automation table runs in blocks of the table's size only");
		}
		if (!args.empty () && args[0] == "render" && (args.size () == 3 || args.size () == 4))
			return render (args[1], args[2], args.size () == 4 ? args[3] : "", blockSize, table);
		if (!args.empty () && args[0] == "compare-meters" && args.size () == 3)
			return comparePlainMeters (args[1], args[2], table);
		std::cerr << "usage: brak_lv2render render BUNDLE_DIR OUT [METERS] [--block N] [--automation]\n"
		             "       brak_lv2render compare-meters VST3_METERS LV2_METERS [--automation]\n";
		return 2;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_lv2render: " << e.what () << "\n";
		return 1;
	}
}
