// The module's one export, lv2_descriptor, and the C callbacks that lead to an Instance.
#include "lv2instance.h"

#include <lv2/core/lv2.h>

#include <cmath>
#include <new>

namespace BrakCompressorProVST {
namespace Lv2 {
namespace {

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*,
                        const LV2_Feature* const*)
{
	// Nothing is required of the host: no feature is looked at. A rate that is not a
	// positive number leaves no filter to design: the host is told, by a null handle.
	if (!(sampleRate > 0.0) || !std::isfinite (sampleRate))
		return nullptr;
	return new (std::nothrow) Instance (sampleRate);
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
	static_cast<Instance*> (handle)->connectPort (port, data);
}

void activate (LV2_Handle handle) { static_cast<Instance*> (handle)->activate (); }

void run (LV2_Handle handle, uint32_t frames) { static_cast<Instance*> (handle)->run (frames); }

void deactivate (LV2_Handle) {} // the signal state stays, as in the VST 3 build

void cleanup (LV2_Handle handle) { delete static_cast<Instance*> (handle); }

const void* extensionData (const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate,
                                    run,        deactivate,  cleanup,     extensionData};

} // namespace
} // namespace Lv2
} // namespace BrakCompressorProVST

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
	return index == 0 ? &BrakCompressorProVST::Lv2::kDescriptor : nullptr;
}
