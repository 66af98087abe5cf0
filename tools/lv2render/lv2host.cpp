/*
 * Loads one LV2 bundle through lilv and runs a plug-in from it, with port kinds, names and values
 * taken from the plug-in's description. Lv2Bundle owns the lilv world and must outlive what is
 * built on it. Lv2Runner connects the plug-in's ports to its own vectors, so a caller fills the
 * inputs and `controls`, calls run, then reads the outputs and output controls from the same
 * memory. applySetting turns text into an entry of that control vector.
 */
#include "lv2host.h"

#include "hostlib/hosterror.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BrakCompressorProVST {
namespace Host {

Lv2Bundle::Lv2Bundle (std::string dir, const std::string& uri) : world (lilv_world_new ())
{
	// LV2 bundle URIs end in a slash, so "/x/a.lv2" becomes "/x/a.lv2/" before it is made a URI.
	if (dir.empty () || dir.back () != '/')
		dir += '/';
	Node bundleUri (lilv_new_file_uri (world, nullptr, dir.c_str ()));
	lilv_world_load_bundle (world, bundleUri.get ());
	const LilvPlugins* plugins = lilv_world_get_all_plugins (world);
	if (uri.empty ())
	{
		// With no URI given, an empty or ambiguous bundle leaves `plugin` null and ends in the
		// error below.
		if (lilv_plugins_size (plugins) == 1)
			plugin = lilv_plugins_get (plugins, lilv_plugins_begin (plugins));
	}
	else
	{
		Node pluginUri (lilv_new_uri (world, uri.c_str ()));
		plugin = lilv_plugins_get_by_uri (plugins, pluginUri.get ());
	}
	if (!plugin)
	{
		// The destructor does not run when a constructor throws, so the world is freed here, after
		// the node that was made from it.
		bundleUri.reset ();
		lilv_world_free (world);
		throw HostError (dir + (uri.empty () ? " does not hold exactly one plug-in"
		                                     : " does not hold the plug-in " + uri));
	}
	audioPort.reset (lilv_new_uri (world, LV2_CORE__AudioPort));
	controlPort.reset (lilv_new_uri (world, LV2_CORE__ControlPort));
	inputPort.reset (lilv_new_uri (world, LV2_CORE__InputPort));
	outputPort.reset (lilv_new_uri (world, LV2_CORE__OutputPort));
	enabled.reset (lilv_new_uri (world, LV2_CORE__enabled));
	atomPort.reset (lilv_new_uri (world, LV2_ATOM__AtomPort));
}

Lv2Bundle::~Lv2Bundle ()
{
	// Members are destroyed only after this body, which would be after the world is freed; the
	// nodes have to go first.
	audioPort.reset ();
	controlPort.reset ();
	inputPort.reset ();
	outputPort.reset ();
	enabled.reset ();
	atomPort.reset ();
	lilv_world_free (world);
}

bool Lv2Bundle::is (uint32_t index, const Node& kind) const
{
	return lilv_port_is_a (plugin, lilv_plugin_get_port_by_index (plugin, index), kind.get ());
}

std::string Lv2Bundle::name (uint32_t index) const
{
	Node n (lilv_port_get_name (plugin, lilv_plugin_get_port_by_index (plugin, index)));
	return n ? lilv_node_as_string (n.get ()) : "";
}

int64_t Lv2Bundle::controlNamed (const std::string& title) const
{
	// Ports are tried in index order, so the first control port of that name wins.
	for (uint32_t i = 0; i < lilv_plugin_get_num_ports (plugin); ++i)
		if (is (i, controlPort) && name (i) == title)
			return i;
	return -1;
}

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
		// lv2:enabled is 1 when the plug-in is active, the opposite of bypass: "Bypass=1" stores 1
		// - 1 = 0.
		invert = true;
	}
	if (index < 0)
		throw HostError ("no control port named " + title);
	const LilvPort* port = lilv_plugin_get_port_by_index (b.plugin, uint32_t (index));
	// Labels are tried before numbers, so a list entry whose label looks like a number gets the
	// value of its scale point. A port with scale points still takes a plain number when no label
	// matches.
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
	// Rejects text with no number at its start, such as an empty value, and anything left after
	// the number, as in "3 dB".
	if (end == value.c_str () || *end)
		throw HostError ("not a value of " + title + ": " + value);
	controls[size_t (index)] = invert ? 1.f - number : number;
}

UridMap::UridMap ()
{
	mapData.handle = this;
	mapData.map = &UridMap::map;
	mapFeature.URI = LV2_URID__map;
	mapFeature.data = &mapData;
}

LV2_URID UridMap::map (LV2_URID_Map_Handle handle, const char* uri)
{
	auto& ids = static_cast<UridMap*> (handle)->ids;
	// Ids start at 1 because 0 is no valid URID. A known URI keeps its id: mapping A, B, A gives
	// 1, 2, 1.
	return ids.try_emplace (uri, LV2_URID (ids.size () + 1)).first->second;
}

Lv2Runner::Lv2Runner (const Lv2Bundle& b, double sampleRate, int channels, int maxBlock,
                      const std::vector<const LV2_Feature*>& features)
: in (size_t (channels), std::vector<float> (size_t (maxBlock))),
  out (size_t (channels), std::vector<float> (size_t (maxBlock)))
{
	const uint32_t portCount = lilv_plugin_get_num_ports (b.plugin);
	// One slot per port, whatever its kind, so port indices serve directly as indices here. The
	// instance keeps pointers into this vector: its values may change, but it must not be resized.
	controls.assign (portCount, 0.f);
	std::vector<float> defaults (portCount, 0.f);
	lilv_plugin_get_port_ranges_float (b.plugin, nullptr, nullptr, defaults.data ());
	// lilv reports NaN for a port without a default; such a port stays at 0.
	for (uint32_t i = 0; i < portCount; ++i)
		if (b.is (i, b.controlPort) && !std::isnan (defaults[i]))
			controls[i] = defaults[i];

	std::vector<const LV2_Feature*> offered (features);
	// LV2 expects the feature array to end with a null pointer.
	offered.push_back (nullptr);
	instance = lilv_plugin_instantiate (b.plugin, sampleRate, offered.data ());
	if (!instance)
		throw HostError ("the plug-in did not instantiate");
	uint32_t audioIn = 0;
	uint32_t audioOut = 0;
	for (uint32_t i = 0; i < portCount; ++i)
	{
		if (b.is (i, b.audioPort))
		{
			const bool isInput = b.is (i, b.inputPort);
			uint32_t& n = isInput ? audioIn : audioOut;
			auto& buffers = isInput ? in : out;
			// Inputs and outputs are counted separately and clamped to the last buffer: with one
			// channel, the second input gets min (1, 0) = 0 and shares the first one's buffer.
			lilv_instance_connect_port (instance, i,
			                            buffers[std::min<size_t> (n++, buffers.size () - 1)].data ());
		}
		else if (b.is (i, b.atomPort))
			lilv_instance_connect_port (instance, i, nullptr);
		else
			lilv_instance_connect_port (instance, i, &controls[i]);
	}
	lilv_instance_activate (instance);
}

Lv2Runner::~Lv2Runner ()
{
	// Undoes the constructor's activation, which LV2 requires before the instance is freed.
	lilv_instance_deactivate (instance);
	lilv_instance_free (instance);
}

// `frames` must not exceed the constructor's `maxBlock`, the length of the audio buffers.
void Lv2Runner::run (int frames) { lilv_instance_run (instance, uint32_t (frames)); }

} // namespace Host
} // namespace BrakCompressorProVST
