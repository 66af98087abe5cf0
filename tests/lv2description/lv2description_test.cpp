// The LV2 description as a host reads it (lilv), against the core.
#include "lv2module/lv2module.h"

#include "dsp/settings.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <map>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

// The description's defaults are the values a fresh instance of the VST 3 build starts
// with (the core's settings), which is also what the LV2 plug-in starts from before a host
// writes its ports.
TEST (Lv2Description, DefaultsAreAFreshInstancesSettings)
{
	const Settings fresh;
	const std::map<std::string, double> expected = {
	    {"input_gain", fresh.inputGainDb},
	    {"threshold", fresh.thresholdDb},
	    {"ratio", fresh.ratioIndex},
	    {"att_rel", fresh.attRelIndex},
	    {"auto_makeup", fresh.autoMakeup ? 1.0 : 0.0},
	    {"output_gain", fresh.outputGainDb},
	    {"saturation", fresh.saturationPercent},
	    {"enabled", fresh.bypass ? 0.0 : 1.0},
	    {"overdrive_on", fresh.overdriveOn ? 1.0 : 0.0},
	    {"overdrive", fresh.overdrivePercent},
	    {"distortion_on", fresh.distortionOn ? 1.0 : 0.0},
	    {"distortion", fresh.distortionPercent},
	    {"fuzz_on", fresh.fuzzOn ? 1.0 : 0.0},
	    {"fuzz", fresh.fuzzPercent},
	    {"drive_filter", fresh.driveFilterHz},
	    {"oversample", fresh.oversampleIndex},
	};

	LilvWorld* world = lilv_world_new ();
	LilvNode* bundle = lilv_new_file_uri (world, nullptr, BRAK_LV2_BUNDLE_DIR "/");
	lilv_world_load_bundle (world, bundle);
	const LilvPlugins* plugins = lilv_world_get_all_plugins (world);
	ASSERT_EQ (lilv_plugins_size (plugins), 1u);
	const LilvPlugin* plugin = lilv_plugins_get (plugins, lilv_plugins_begin (plugins));
	const uint32_t ports = lilv_plugin_get_num_ports (plugin);
	std::vector<float> defaults (ports);
	lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data ());
	size_t seen = 0;
	for (uint32_t i = 0; i < ports; ++i)
	{
		const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
		const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
		const auto found = expected.find (symbol);
		if (found == expected.end ())
			continue;
		++seen;
		EXPECT_EQ (double (defaults[i]), found->second) << symbol;
		EXPECT_EQ (defaults[i], initialPortValue (kParameterTable[i - Lv2::kFirstControlPort]))
		    << symbol;
	}
	EXPECT_EQ (seen, expected.size ());
	lilv_node_free (bundle);
	lilv_world_free (world);
}

} // namespace
