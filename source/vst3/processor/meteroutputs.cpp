/*
 * Walks kMeterOutputs, whose entries pair a parameter id with a pointer to a MeterValues member,
 * and queues one output point per entry.
 */
#include "meteroutputs.h"

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

void writeMeterOutputs (IParameterChanges& changes, const MeterValues& meters)
{
	for (const MeterOutput& meter : kMeterOutputs)
	{
		int32 queueIndex = 0;
		if (IParamValueQueue* queue = changes.addParameterData (meter.id, queueIndex))
		{
			int32 pointIndex = 0;
			queue->addPoint (0, static_cast<ParamValue> (meters.*meter.value), pointIndex);
		}
	}
}

} // namespace BrakCompressorProVST
