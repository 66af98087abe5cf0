/*
 * Finds a plug-in's presets in the lilv world and reads their port values, either onto a running
 * instance or into a plain list. Both routes build a LoadedPreset, which resolves the name, reads
 * the state and holds the URID map, and both hand lilv the same callback, setPortValue. The
 * callback records problems in its PortWriter, and the caller throws once lilv has returned. The
 * atom types are compared by number, so state and writer have to share one map.
 */
#include "lv2preset.h"

#include "hostlib/hosterror.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>

namespace BrakCompressorProVST {
namespace Host {

namespace {

struct StateFree
{
	void operator() (LilvState* state) const { lilv_state_free (state); }
};

// What lilv's port-value callback needs: the ports to write and the atom types it may be
// handed, mapped with the same map the state was read with.
struct PortWriter
{
	const Lv2Bundle& bundle;
	std::vector<float>& ports; // by port index
	LV2_URID floatType, doubleType, intType, boolType;
	std::string error;
	// Port indices in the order lilv delivers them, which tells ports the preset sets from those
	// it leaves alone.
	std::vector<uint32_t> written;
};

// Called from lilv's C code, so a problem is noted in `error` instead of thrown through it. Only
// the first one is kept, and from then on no more ports are written; those set earlier keep their
// new values.
void setPortValue (const char* symbol, void* userData, const void* value, uint32_t size,
                   uint32_t type)
{
	auto& w = *static_cast<PortWriter*> (userData);
	Node symbolNode (lilv_new_string (w.bundle.world, symbol));
	const LilvPort* port = lilv_plugin_get_port_by_symbol (w.bundle.plugin, symbolNode.get ());
	float v = 0.f;
	// Type and size must both match before the bytes are read. They are copied, as `value` is an
	// untyped pointer with no promised alignment.
	if (type == w.floatType && size == sizeof (float))
		std::memcpy (&v, value, sizeof v);
	else if (type == w.doubleType && size == sizeof (double))
	{
		double d = 0.0;
		std::memcpy (&d, value, sizeof d);
		v = float (d);
	}
	else if ((type == w.intType || type == w.boolType) && size == sizeof (int32_t))
	{
		int32_t i = 0;
		std::memcpy (&i, value, sizeof i);
		v = float (i);
	}
	else if (w.error.empty ())
		w.error = std::string ("the preset's value for ") + symbol + " is not a number";
	if (!port && w.error.empty ())
		w.error = std::string ("the preset sets a port the plug-in lacks: ") + symbol;
	if (port && w.error.empty ())
	{
		const uint32_t index = lilv_port_get_index (w.bundle.plugin, port);
		w.ports[index] = v;
		w.written.push_back (index);
	}
}

Node presetNode (const Lv2Bundle& b, const std::string& preset)
{
	// The list is in URI order, so of two presets with the same label the one with the lower URI
	// is taken. Listing also loads each preset's data into the world, which lilv needs to read the
	// state afterwards.
	for (const Lv2Preset& p : listPresets (b))
		if (p.uri == preset || p.label == preset)
			return Node (lilv_new_uri (b.world, p.uri.c_str ()));
	throw HostError ("the plug-in has no preset " + preset);
}

// A preset's state as lilv reads it, with the map it was read with, and a writer of its
// port values into `ports` (by port index) that knows that map's atom types.
struct LoadedPreset
{
	// Declared before `writer`, whose initialiser already maps the atom types through it; members
	// are initialised in declaration order.
	UridMap map;
	std::unique_ptr<LilvState, StateFree> state;
	PortWriter writer;

	LoadedPreset (const Lv2Bundle& b, const std::string& preset, std::vector<float>& ports)
	    : state (nullptr), writer {b, ports, urid (LV2_ATOM__Float), urid (LV2_ATOM__Double),
	                               urid (LV2_ATOM__Int), urid (LV2_ATOM__Bool), {}, {}}
	{
		const Node uri = presetNode (b, preset);
		state.reset (lilv_state_new_from_world (b.world, mapData (), uri.get ()));
		if (!state)
			throw HostError ("lilv cannot read the preset " + preset);
	}

	LV2_URID_Map* mapData () { return static_cast<LV2_URID_Map*> (map.feature ()->data); }
	LV2_URID urid (const char* uri) { return mapData ()->map (mapData ()->handle, uri); }
};

} // namespace

std::vector<Lv2Preset> listPresets (const Lv2Bundle& b)
{
	Node presetClass (lilv_new_uri (b.world, LV2_PRESETS__Preset));
	Node label (lilv_new_uri (b.world, LILV_NS_RDFS "label"));
	std::vector<Lv2Preset> presets;
	LilvNodes* related = lilv_plugin_get_related (b.plugin, presetClass.get ());
	LILV_FOREACH (nodes, i, related)
	{
		const LilvNode* uri = lilv_nodes_get (related, i);
		// A preset's label may be stored in a file of its own that the bundle's manifest only
		// refers to, so it is loaded before the label is asked for. A preset without a label gets
		// an empty one.
		lilv_world_load_resource (b.world, uri);
		Node name (lilv_world_get (b.world, uri, label.get (), nullptr));
		presets.push_back ({lilv_node_as_uri (uri), name ? lilv_node_as_string (name.get ()) : ""});
	}
	// The URI nodes belong to this collection; the strings were copied out before it is freed.
	lilv_nodes_free (related);
	std::sort (presets.begin (), presets.end (),
	           [] (const Lv2Preset& a, const Lv2Preset& z) { return a.uri < z.uri; });
	return presets;
}

void applyPreset (const Lv2Bundle& b, Lv2Runner& runner, const std::string& preset)
{
	// The writer refers to the runner's control vector, to which the control ports are connected,
	// so the plug-in sees the values at its next run.
	LoadedPreset loaded (b, preset, runner.controls);
	// Restoring offers the plug-in the same map the state was read with, so ids in the state mean
	// the same to both.
	const LV2_Feature* features[] = {loaded.map.feature (), nullptr};
	lilv_state_restore (loaded.state.get (), runner.lilvInstance (), setPortValue, &loaded.writer, 0,
	                    features);
	// On an error the runner may be left with part of the preset applied.
	if (!loaded.writer.error.empty ())
		throw HostError (loaded.writer.error);
}

std::vector<PresetPortValue> presetPortValues (const Lv2Bundle& b, const std::string& preset)
{
	// Scratch space for all ports; the zeros of ports the preset does not set never reach the
	// result, which is built from `written`. Values delivered for ports 7 and 3 come back as 3, 7.
	std::vector<float> values (lilv_plugin_get_num_ports (b.plugin), 0.f);
	LoadedPreset loaded (b, preset, values);
	lilv_state_emit_port_values (loaded.state.get (), setPortValue, &loaded.writer);
	if (!loaded.writer.error.empty ())
		throw HostError (loaded.writer.error);
	std::vector<PresetPortValue> result;
	for (uint32_t port : loaded.writer.written)
		result.push_back ({port, values[port]});
	std::sort (result.begin (), result.end (),
	           [] (const PresetPortValue& a, const PresetPortValue& z) { return a.port < z.port; });
	return result;
}

} // namespace Host
} // namespace BrakCompressorProVST
