// The factory preset table as the LV2 bundle carries it: faults in the table stop the
// build with the line, and the written presets, read back by lilv as a host reads them,
// hold every setting's port at the value the table gives or a fresh instance's, with
// Bypass as the enabled port inverted (no factory preset bypasses, so the renders compared
// in tests/lv2/check_presets.sh never see that).
#include "lv2/portlayout.h"
#include "lv2/turtle/presettable.h"
#include "lv2/turtle/presetturtle.h"
#include "lv2/turtle/turtlewriter.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Lv2;

namespace {

std::vector<FactoryPreset> read (const std::string& table, std::string& error)
{
	std::istringstream in (table);
	return readPresetTable (in, error);
}

TEST (PresetTable, FaultsNameTheirLine)
{
	struct Fault
	{
		const char* table;
		const char* says;
	};
	for (const Fault& f : {
	         Fault {"# comment\nThreshold=-20\n", "line 2: a setting before the first [Name]"},
	         Fault {"[A]\nThreshold=-20\n\n[B]\nTreshold=-20\n", "line 5: no setting titled"},
	         Fault {"[A]\nRatio=7:1\n", "line 2: \"7:1\" is not a value of \"Ratio\""},
	         Fault {"[A]\nOutput Gain=30\n", "line 2: \"30\" is not a value"},
	         Fault {"[A]\n[ ]\n", "line 2: a preset without a name"},
	         Fault {"[A]\n[B]\n[A]\n", "line 3: a second preset named \"A\""},
	     })
	{
		std::string error;
		EXPECT_TRUE (read (f.table, error).empty ()) << f.table;
		EXPECT_NE (error.find (f.says), std::string::npos) << f.table << " -> " << error;
	}
}

TEST (PresetTable, NamesThatMakeTheSameUriAreRefused)
{
	std::string error;
	const auto presets = read ("[Drum Bus!]\n[drum bus]\n", error);
	ASSERT_EQ (presets.size (), 2u) << error;
	EXPECT_TRUE (presetUris (presets, error).empty ());
	EXPECT_NE (error.find ("the same URI"), std::string::npos) << error;
}

// What lilv reports of one preset.
struct ReadPreset
{
	std::string label;
	std::map<std::string, float> ports;
};

class UridMapper
{
public:
	UridMapper () { map.handle = this, map.map = &UridMapper::mapUri; }
	LV2_URID_Map map {};

private:
	static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
	{
		auto& ids = static_cast<UridMapper*> (handle)->ids;
		return ids.try_emplace (uri, LV2_URID (ids.size () + 1)).first->second;
	}
	std::map<std::string, LV2_URID> ids;
};

void collectPort (const char* symbol, void* userData, const void* value, uint32_t size,
                  uint32_t /*type*/)
{
	float v = 0.f;
	if (size == sizeof v)
		std::memcpy (&v, value, sizeof v);
	static_cast<ReadPreset*> (userData)->ports[symbol] = size == sizeof v ? v : -12345.f;
}

// The presets of `table` written into a bundle of their own beside the plug-in's
// description and read back with lilv, by URI.
std::map<std::string, ReadPreset> writeAndReadBack (const std::string& table)
{
	std::string error;
	const auto presets = read (table, error);
	const auto uris = presetUris (presets, error);
	EXPECT_TRUE (error.empty ()) << error;

	char dirTemplate[] = "/tmp/brak_presets_XXXXXX";
	const std::string dir = mkdtemp (dirTemplate);
	const PluginIdentity identity {"Brakmoor 2.3", "Orvane Audio", "a@b.example", 3, 0};
	std::ofstream (dir + "/manifest.ttl") << manifestTurtle (uris);
	std::ofstream (dir + "/" + kDescriptionName) << pluginTurtle (identity);
	std::ofstream (dir + "/" + kPresetsName) << presetsTurtle (presets);

	std::map<std::string, ReadPreset> result;
	LilvWorld* world = lilv_world_new ();
	LilvNode* bundle = lilv_new_file_uri (world, nullptr, (dir + "/").c_str ());
	lilv_world_load_bundle (world, bundle);
	UridMapper mapper;
	for (const std::string& uri : uris)
	{
		LilvNode* node = lilv_new_uri (world, uri.c_str ());
		lilv_world_load_resource (world, node);
		if (LilvState* state = lilv_state_new_from_world (world, &mapper.map, node))
		{
			ReadPreset& p = result[uri];
			p.label = lilv_state_get_label (state) ? lilv_state_get_label (state) : "";
			lilv_state_emit_port_values (state, collectPort, &p);
			lilv_state_free (state);
		}
		lilv_node_free (node);
	}
	lilv_node_free (bundle);
	lilv_world_free (world);
	for (const char* file : {"/manifest.ttl", "/Brakmoor2_3.ttl", "/presets.ttl"})
		std::remove ((dir + file).c_str ());
	std::remove (dir.c_str ());
	return result;
}

TEST (FactoryPresets, ReadBackByLilvWithEverySettingAndBypassAsEnabled)
{
	const auto read = writeAndReadBack ("[Bypassed Crush]\nBypass=On\nRatio=Inf:1\n"
	                                    "Drive Filter=120 Hz\n\n[Fresh]\n");
	const std::string base = std::string (kPluginUri) + "/presets/";
	ASSERT_EQ (read.count (base + "bypassed_crush"), 1u);
	ASSERT_EQ (read.count (base + "fresh"), 1u);

	for (const auto& [uri, preset] : read)
	{
		const bool crush = uri == base + "bypassed_crush";
		EXPECT_EQ (preset.label, crush ? "Bypassed Crush" : "Fresh");
		EXPECT_EQ (preset.ports.size (), size_t (kSettingCount)) << uri;
		for (int32_t i = 0; i < kSettingCount; ++i)
		{
			const ParameterSpec& spec = kParameterTable[size_t (i)];
			const std::string symbol = controlSymbol (spec);
			double expected = initialPlain (spec);
			if (crush && spec.id == kParamRatio)
				expected = 10.0;
			if (crush && spec.id == kParamDriveFilter)
				expected = 120.0;
			if (spec.isBypass)
				expected = crush ? 0.0 : 1.0; // enabled: a bypassed preset turns it off
			const auto found = preset.ports.find (symbol);
			ASSERT_NE (found, preset.ports.end ()) << uri << " lacks " << symbol;
			EXPECT_EQ (found->second, float (expected)) << uri << " " << symbol;
		}
	}
}

} // namespace
