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
#include "rendertable/rendercases.h"
#include "rendertable/renderfile.h"
#include "hostlib/hosterror.h"
#include "parameters/parametertable.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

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

struct NodeFree
{
	void operator() (LilvNode* node) const { lilv_node_free (node); }
};
using Node = std::unique_ptr<LilvNode, NodeFree>;

// The world with one bundle loaded, and the one plug-in in it.
class Lv2Bundle
{
public:
	explicit Lv2Bundle (std::string dir) : world (lilv_world_new ())
	{
		if (dir.empty () || dir.back () != '/')
			dir += '/';
		Node uri (lilv_new_file_uri (world, nullptr, dir.c_str ()));
		lilv_world_load_bundle (world, uri.get ());
		const LilvPlugins* plugins = lilv_world_get_all_plugins (world);
		if (lilv_plugins_size (plugins) != 1)
			throw HostError (dir + " does not hold exactly one plug-in");
		plugin = lilv_plugins_get (plugins, lilv_plugins_begin (plugins));
		audioPort.reset (lilv_new_uri (world, LV2_CORE__AudioPort));
		controlPort.reset (lilv_new_uri (world, LV2_CORE__ControlPort));
		inputPort.reset (lilv_new_uri (world, LV2_CORE__InputPort));
		outputPort.reset (lilv_new_uri (world, LV2_CORE__OutputPort));
		enabled.reset (lilv_new_uri (world, LV2_CORE__enabled));
	}
	~Lv2Bundle ()
	{
		audioPort.reset ();
		controlPort.reset ();
		inputPort.reset ();
		outputPort.reset ();
		enabled.reset ();
		lilv_world_free (world);
	}
	Lv2Bundle (const Lv2Bundle&) = delete;
	Lv2Bundle& operator= (const Lv2Bundle&) = delete;

	LilvWorld* world;
	const LilvPlugin* plugin = nullptr;
	Node audioPort, controlPort, inputPort, outputPort, enabled;

	bool is (uint32_t index, const Node& kind) const
	{
		return lilv_port_is_a (plugin, lilv_plugin_get_port_by_index (plugin, index), kind.get ());
	}
	std::string name (uint32_t index) const
	{
		Node n (lilv_port_get_name (plugin, lilv_plugin_get_port_by_index (plugin, index)));
		return n ? lilv_node_as_string (n.get ()) : "";
	}
	// The control port named `title` (input or output), or -1.
	int64_t controlNamed (const std::string& title) const
	{
		for (uint32_t i = 0; i < lilv_plugin_get_num_ports (plugin); ++i)
			if (is (i, controlPort) && name (i) == title)
				return i;
		return -1;
	}
};

// A case's "Title=value" as a port and its value. A list entry is looked up among the
// port's scale points; "Bypass" is the host's bypass, the lv2:enabled port inverted.
void applySetting (const Lv2Bundle& b, std::vector<float>& controls, const std::string& text)
{
	const size_t eq = text.find ('=');
	const std::string title = text.substr (0, eq);
	const std::string value = text.substr (eq + 1);
	int64_t index = b.controlNamed (title);
	bool invert = false;
	if (index < 0 && title == "Bypass")
	{
		const LilvPort* port =
		    lilv_plugin_get_port_by_designation (b.plugin, b.inputPort.get (), b.enabled.get ());
		if (!port)
			throw HostError ("the plug-in has no lv2:enabled port for Bypass");
		index = lilv_port_get_index (b.plugin, port);
		invert = true;
	}
	if (index < 0)
		throw HostError ("no control port named " + title);
	const LilvPort* port = lilv_plugin_get_port_by_index (b.plugin, uint32_t (index));
	if (LilvScalePoints* points = lilv_port_get_scale_points (b.plugin, port))
	{
		bool found = false;
		LILV_FOREACH (scale_points, p, points)
		{
			const LilvScalePoint* point = lilv_scale_points_get (points, p);
			if (value == lilv_node_as_string (lilv_scale_point_get_label (point)))
			{
				controls[size_t (index)] = lilv_node_as_float (lilv_scale_point_get_value (point));
				found = true;
			}
		}
		lilv_scale_points_free (points);
		if (found)
			return;
	}
	char* end = nullptr;
	const float number = std::strtof (value.c_str (), &end);
	if (end == value.c_str () || *end)
		throw HostError ("not a value of " + title + ": " + value);
	controls[size_t (index)] = invert ? 1.f - number : number;
}

// One case through a fresh instance, as a host inserts the plug-in anew.
AudioData renderCase (const Lv2Bundle& b, const RenderCase& c, int blockSize,
                      std::vector<BlockMeterValues>& meters)
{
	const uint32_t portCount = lilv_plugin_get_num_ports (b.plugin);
	std::vector<float> controls (portCount, 0.f);
	std::vector<float> defaults (portCount, 0.f);
	lilv_plugin_get_port_ranges_float (b.plugin, nullptr, nullptr, defaults.data ());
	for (uint32_t i = 0; i < portCount; ++i)
		if (b.is (i, b.controlPort) && !std::isnan (defaults[i]))
			controls[i] = defaults[i];
	for (const char* s : c.settings)
		applySetting (b, controls, s);
	int64_t meterPorts[6];
	for (size_t m = 0; m < kRenderMeterTitles.size (); ++m)
		if ((meterPorts[m] = b.controlNamed (kRenderMeterTitles[m])) < 0)
			throw HostError (std::string ("no meter port named ") + kRenderMeterTitles[m]);

	const LV2_Feature* const noFeatures[] = {nullptr};
	LilvInstance* instance = lilv_plugin_instantiate (b.plugin, kRenderSampleRate, noFeatures);
	if (!instance)
		throw HostError ("the plug-in did not instantiate");

	// Mono: one buffer on both inputs and one on both outputs, the plug-in's mono path.
	const AudioData input = renderSignal (c.channels);
	std::vector<std::vector<float>> in (size_t (c.channels), std::vector<float> (size_t (blockSize)));
	std::vector<std::vector<float>> out (size_t (c.channels), std::vector<float> (size_t (blockSize)));
	uint32_t audioIn = 0;
	uint32_t audioOut = 0;
	for (uint32_t i = 0; i < portCount; ++i)
	{
		if (b.is (i, b.audioPort))
		{
			const bool isInput = b.is (i, b.inputPort);
			uint32_t& n = isInput ? audioIn : audioOut;
			auto& buffers = isInput ? in : out;
			lilv_instance_connect_port (instance, i,
			                            buffers[std::min<size_t> (n++, buffers.size () - 1)].data ());
		}
		else
			lilv_instance_connect_port (instance, i, &controls[i]);
	}
	lilv_instance_activate (instance);

	AudioData output;
	output.sampleRate = kRenderSampleRate;
	output.channels.assign (size_t (c.channels), std::vector<float> (size_t (kRenderFrames)));
	for (int start = 0; start < kRenderFrames; start += blockSize)
	{
		const int count = std::min (blockSize, kRenderFrames - start);
		for (const AutomationPoint& change : c.automation)
			if (change.block == start / blockSize)
				applySetting (b, controls, change.setting);
		for (size_t ch = 0; ch < in.size (); ++ch)
			std::memcpy (in[ch].data (), input.channels[ch].data () + start, sizeof (float) * size_t (count));
		lilv_instance_run (instance, uint32_t (count));
		for (size_t ch = 0; ch < out.size (); ++ch)
			std::memcpy (output.channels[ch].data () + start, out[ch].data (), sizeof (float) * size_t (count));
		BlockMeterValues values {};
		for (size_t m = 0; m < values.size (); ++m)
			values[m] = controls[size_t (meterPorts[m])];
		meters.push_back (values);
	}
	lilv_instance_deactivate (instance);
	lilv_instance_free (instance);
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

int compareMeters (const std::string& vst3Path, const std::string& lv2Path,
                   const std::vector<RenderCase>& table)
{
	const auto vst3 = readMeters (vst3Path, table);
	const auto lv2 = readMeters (lv2Path, table);
	bool allEqual = true;
	for (size_t i = 0; i < vst3.size (); ++i)
	{
		size_t differing = 0;
		double worst = 0.0;
		const bool sameLength = vst3[i].size () == lv2[i].size ();
		for (size_t k = 0; sameLength && k < vst3[i].size (); ++k)
			for (size_t m = 0; m < kRenderMeterIds.size (); ++m)
			{
				// a meter's plain value, as the controller shows it and the LV2 port carries it
				const ParameterSpec& spec = *findParameter (kRenderMeterIds[m]);
				const float expected = float (normalizedToPlain (spec, double (vst3[i][k][m])));
				const float actual = lv2[i][k][m];
				if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
				{
					++differing;
					worst = std::fmax (worst, std::fabs (double (expected) - double (actual)));
				}
			}
		const bool equal = sameLength && differing == 0;
		std::printf ("%-26s meters %s", table[i].name,
		             !sameLength ? "DIFFERENT block count" : equal ? "equal" : "DIFFERENT");
		if (sameLength && !equal)
			std::printf (" (%zu values, largest difference %.3g)", differing, worst);
		std::printf ("\n");
		allEqual = allEqual && equal;
	}
	std::printf ("all %zu cases: meters %s\n", vst3.size (), allEqual ? "equal" : "NOT equal");
	return allEqual ? 0 : 1;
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
			return compareMeters (args[1], args[2], table);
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
