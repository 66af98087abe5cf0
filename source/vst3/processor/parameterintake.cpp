#include "parameterintake.h"

#include "../../parameters/parametertable.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The value of the queue's last finite point, held to [0, 1]. Hosts must send values in
// that range, but a broken automation lane or script must not take the plug-in down: an
// infinite or NaN point is skipped as if it had not been sent.
bool lastUsableValue (IParamValueQueue& queue, ParamValue& value)
{
	for (int32 point = queue.getPointCount () - 1; point >= 0; --point)
	{
		int32 offset = 0;
		ParamValue v = 0.0;
		if (queue.getPoint (point, offset, v) != kResultOk || !std::isfinite (v))
			continue;
		value = std::clamp (v, 0.0, 1.0);
		return true;
	}
	return false;
}

} // namespace

void applyParameterChanges (IParameterChanges& changes, ProcessorCore& core)
{
	const int32 queueCount = changes.getParameterCount ();
	for (int32 q = 0; q < queueCount; ++q)
	{
		IParamValueQueue* queue = changes.getParameterData (q);
		if (!queue)
			continue;
		// meters and identifiers outside the table are not settings
		const ParameterSpec* spec = findParameter (queue->getParameterId ());
		if (!spec || spec->kind == ParameterKind::meter)
			continue;
		ParamValue v = 0.0;
		if (!lastUsableValue (*queue, v))
			continue;
		core.setPlainValue (spec->id, normalizedToPlain (*spec, v));
	}
}

} // namespace BrakCompressorProVST
