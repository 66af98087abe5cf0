#pragma once

#include "portlayout.h"
#include "../core/processorcore.h"

#include <cstdint>

namespace BrakCompressorProVST {
namespace Lv2 {

// One LV2 instance: the host's ports in, the core's block out. The host owns the port
// buffers and may connect any of them, or none, at any time outside run().
//
// Settings: before each block every connected control port is read, and a value that
// differs from the one last taken is handed to the core in plain units (the core drops
// NaN and infinities and holds anything else to its range, as for the VST 3 build).
// Meters: after a block that ran, each connected meter port gets its meter's plain value.
// A block without all four audio ports writes silence to the outputs it has and leaves
// the meters as they were. run() allocates nothing and takes no lock.
class Instance
{
public:
	explicit Instance (double sampleRate);

	void connectPort (uint32_t port, void* data) noexcept;
	void activate ();
	void run (uint32_t frames) noexcept;

	const ProcessorCore& core () const { return processor; }

private:
	void takeSettings () noexcept;
	void writeMeters (const MeterValues& meters) noexcept;
	void silenceOutputs (uint32_t frames) noexcept;

	ProcessorCore processor;
	float* ports[kPortCount] = {};
	// The bits of the last value taken from each setting's port; a port is taken again
	// only when they change.
	uint32_t takenBits[kSettingCount] = {};
	bool taken[kSettingCount] = {};
	// Each meter's table row and port, in the order the meters go out: looked up once, so
	// that a block only converts and writes.
	struct MeterPort
	{
		const ParameterSpec* spec = nullptr;
		uint32_t port = 0;
		float MeterValues::*value = nullptr;
	};
	MeterPort meterPorts[kMeterOutputs.size ()];
};

} // namespace Lv2
} // namespace BrakCompressorProVST
