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
//   brak_lv2render presets BUNDLE_DIR
//       the plug-in's presets as a host lists them, one "label<TAB>URI" line each.
//   brak_lv2render preset-values BUNDLE_DIR PRESET
//       the port values the preset (label or URI) holds, as lilv reads them, one
//       "N:NAME:VALUE" line each, N counting the control inputs from 0 (Ardour's parameter
//       number), NAME the port's name (tests/ardour/check_lv2_presets.sh takes them).
//   brak_lv2render render-preset BUNDLE_DIR PRESET IN OUT [--block N]
//       the audio file IN through a fresh instance with the preset (label or URI) applied
//       through lilv's state API, into OUT (32-bit float WAV), in blocks of N samples
//       (default 512, as brakhost renders).
//
// The plug-in is known only through its description: ports are found by their names, list
// entries by their scale points, bypass by the lv2:enabled designation.
#include "lv2host.h"
#include "lv2preset.h"
#include "hostlib/audiofile.h"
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

// brakhost's default block size, so that a preset render is compared like for like.
constexpr int kPresetBlockSize = 512;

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

int listPresetLines (const std::string& bundleDir)
{
	const Lv2Bundle bundle (bundleDir);
	for (const Lv2Preset& p : listPresets (bundle))
		std::printf ("%s\t%s\n", p.label.c_str (), p.uri.c_str ());
	return 0;
}

int printPresetValues (const std::string& bundleDir, const std::string& preset)
{
	const Lv2Bundle bundle (bundleDir);
	const std::vector<PresetPortValue> values = presetPortValues (bundle, preset);
	size_t next = 0;
	uint32_t controlInput = 0;
	for (uint32_t i = 0; i < lilv_plugin_get_num_ports (bundle.plugin); ++i)
	{
		if (!bundle.is (i, bundle.controlPort) || !bundle.is (i, bundle.inputPort))
			continue;
		if (next < values.size () && values[next].port == i)
			std::printf ("%u:%s:%.9g\n", controlInput, bundle.name (i).c_str (),
			             double (values[next++].value));
		++controlInput;
	}
	if (next != values.size ())
		throw HostError ("the preset " + preset + " sets a port that is no control input");
	return 0;
}

int renderPreset (const std::string& bundleDir, const std::string& preset,
                  const std::string& inPath, const std::string& outPath, int blockSize)
{
	const Lv2Bundle bundle (bundleDir);
	const AudioData input = readAudioFile (inPath);
	if (input.channels.size () != 2)
		throw HostError (inPath + " is not stereo");
	Lv2Runner runner (bundle, input.sampleRate, 2, blockSize);
	applyPreset (bundle, runner, preset);
	AudioData output = input;
	const int64_t frames = input.frames ();
	for (int64_t start = 0; start < frames; start += blockSize)
	{
		const int count = int (std::min<int64_t> (blockSize, frames - start));
		for (size_t ch = 0; ch < 2; ++ch)
			std::memcpy (runner.input (int (ch)), input.channels[ch].data () + start,
			             sizeof (float) * size_t (count));
		runner.run (count);
		for (size_t ch = 0; ch < 2; ++ch)
			std::memcpy (output.channels[ch].data () + start, runner.output (int (ch)),
			             sizeof (float) * size_t (count));
	}
	writeFloatWav (outPath, output);
	return 0;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		std::vector<std::string> args (argv + 1, argv + argc);
		int blockSize = kRenderBlockSize;
		bool blockGiven = false;
		for (size_t i = 0; i + 1 < args.size (); ++i)
			if (args[i] == "--block")
			{
				blockSize = std::atoi (args[i + 1].c_str ());
				blockGiven = true;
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
		if (!args.empty () && args[0] == "presets" && args.size () == 2)
			return listPresetLines (args[1]);
		if (!args.empty () && args[0] == "preset-values" && args.size () == 3)
			return printPresetValues (args[1], args[2]);
		if (!args.empty () && args[0] == "render-preset" && args.size () == 5)
			return renderPreset (args[1], args[2], args[3], args[4],
			                     blockGiven ? blockSize : kPresetBlockSize);
		if (!args.empty () && args[0] == "render" && (args.size () == 3 || args.size () == 4))
			return render (args[1], args[2], args.size () == 4 ? args[3] : "", blockSize, table);
		if (!args.empty () && args[0] == "compare-meters" && args.size () == 3)
			return comparePlainMeters (args[1], args[2], table);
		std::cerr << "usage: brak_lv2render render BUNDLE_DIR OUT [METERS] [--block N] [--automation]\n"
		             "       brak_lv2render compare-meters VST3_METERS LV2_METERS [--automation]\n"
		             "       brak_lv2render presets BUNDLE_DIR\n"
		             "       brak_lv2render preset-values BUNDLE_DIR PRESET\n"
		             "       brak_lv2render render-preset BUNDLE_DIR PRESET IN OUT [--block N]\n";
		return 2;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_lv2render: " << e.what () << "\n";
		return 1;
	}
}
