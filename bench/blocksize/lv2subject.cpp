/*
 * Sorts the plug-in's audio ports by direction once, at construction, so that a timed block only
 * reconnects four ports and runs the instance.
 */
#include "lv2subject.h"

#include "hostlib/hosterror.h"

namespace BrakCompressorProVST {
namespace Bench {

namespace {
// The runner's own buffers are only the place the ports point to until the first block.
constexpr int kRunnerBlock = 1;
} // namespace

Lv2Subject::Lv2Subject (const Host::Lv2Bundle& bundle, double sampleRate,
                        const std::vector<const char*>& settings)
: runner (bundle, sampleRate, 2, kRunnerBlock)
{
	for (const char* text : settings)
		Host::applySetting (bundle, runner.controls, text);
	const uint32_t portCount = lilv_plugin_get_num_ports (bundle.plugin);
	// Ports are kept in index order: the first audio input found serves as left, the second as
	// right.
	for (uint32_t i = 0; i < portCount; ++i)
		if (bundle.is (i, bundle.audioPort))
			(bundle.is (i, bundle.inputPort) ? inputPorts : outputPorts).push_back (i);
	// run() reads entries 0 and 1 unchecked, so a mono plug-in, or one with a third side-chain
	// input, is refused here.
	if (inputPorts.size () != 2 || outputPorts.size () != 2)
		throw Host::HostError ("the plug-in is not a stereo effect");
}

void Lv2Subject::run (const float* inL, const float* inR, float* outL, float* outR,
                      int32_t frames) noexcept
{
	LilvInstance* instance = runner.lilvInstance ();
	// The connect call takes a non-const pointer for either direction.
	lilv_instance_connect_port (instance, inputPorts[0], const_cast<float*> (inL));
	lilv_instance_connect_port (instance, inputPorts[1], const_cast<float*> (inR));
	lilv_instance_connect_port (instance, outputPorts[0], outL);
	lilv_instance_connect_port (instance, outputPorts[1], outR);
	lilv_instance_run (instance, uint32_t (frames));
}

} // namespace Bench
} // namespace BrakCompressorProVST
