#pragma once

// A small LV2 host on lilv: a bundle loaded as hosts load it, its plug-in known only
// through its description, and an instance with every port connected. Shared by the
// render table's LV2 host and the format benchmark (which also runs another vendor's
// plug-in for comparison: one plug-in of a bundle chosen by URI, given a URID map).

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

struct NodeFree
{
	void operator() (LilvNode* node) const { lilv_node_free (node); }
};
using Node = std::unique_ptr<LilvNode, NodeFree>;

// The world with one bundle loaded, and the one plug-in in it, or with `uri`, the plug-in
// of that URI among the bundle's. Throws HostError.
class Lv2Bundle
{
public:
	explicit Lv2Bundle (std::string dir, const std::string& uri = {});
	~Lv2Bundle ();
	Lv2Bundle (const Lv2Bundle&) = delete;
	Lv2Bundle& operator= (const Lv2Bundle&) = delete;

	LilvWorld* world;
	const LilvPlugin* plugin = nullptr;
	Node audioPort, controlPort, inputPort, outputPort, enabled, atomPort;

	bool is (uint32_t index, const Node& kind) const;
	std::string name (uint32_t index) const;
	// The control port named `title` (input or output), or -1.
	int64_t controlNamed (const std::string& title) const;
};

// A setting "Title=value" as a port and its value. A list entry is looked up among the
// port's scale points; "Bypass" is the host's bypass, the lv2:enabled port inverted.
// Throws HostError.
void applySetting (const Lv2Bundle& bundle, std::vector<float>& controls, const std::string& text);

// The URID map feature, for plug-ins that require it. Not for the audio thread: a plug-in
// maps its URIs when it is instantiated.
class UridMap
{
public:
	UridMap ();
	UridMap (const UridMap&) = delete;
	UridMap& operator= (const UridMap&) = delete;
	const LV2_Feature* feature () const { return &mapFeature; }

private:
	static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri);
	std::unordered_map<std::string, LV2_URID> ids;
	LV2_URID_Map mapData {};
	LV2_Feature mapFeature {};
};

// An instance at `sampleRate` with its control ports on `controls` (their defaults to
// start with) and its audio ports on buffers of `maxBlock` samples: stereo, or, with
// `channels` 1, one buffer on both inputs and one on both outputs; atom ports, which this
// host does not speak, left unconnected. Offered only `features` (none by default, as
// lv2apply offers none). Activated.
class Lv2Runner
{
public:
	Lv2Runner (const Lv2Bundle& bundle, double sampleRate, int channels, int maxBlock,
	           const std::vector<const LV2_Feature*>& features = {});
	~Lv2Runner ();
	Lv2Runner (const Lv2Runner&) = delete;
	Lv2Runner& operator= (const Lv2Runner&) = delete;

	std::vector<float> controls;
	float* input (int channel) { return in[size_t (channel)].data (); }
	const float* output (int channel) const { return out[size_t (channel)].data (); }
	void run (int frames);
	// For lilv calls on the instance itself (restoring a preset's state).
	LilvInstance* lilvInstance () const { return instance; }

private:
	LilvInstance* instance = nullptr;
	std::vector<std::vector<float>> in, out;
};

} // namespace Host
} // namespace BrakCompressorProVST
