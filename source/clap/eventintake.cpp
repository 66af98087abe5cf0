/*
 * Filters the host's events down to setting values and writes those to the core, one at a time or
 * as a whole list.
 */
#include "eventintake.h"

#include "../parameters/parametertable.h"

namespace BrakCompressorProVST {
namespace Clap {

bool applyEvent (ProcessorCore& core, const clap_event_header_t& event) noexcept
{
	// The header's type and size must be checked before the cast below, which reads fields beyond
	// the header.
	if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE ||
	    event.size < sizeof (clap_event_param_value_t))
		return false;
	const auto& value = reinterpret_cast<const clap_event_param_value_t&> (event);
	const ParameterSpec* spec = findParameter (value.param_id);
	// Meters are outputs of the core, so the host may not set them.
	if (!spec || spec->kind == ParameterKind::meter)
		return false;
	core.setPlainValue (spec->id, value.value);
	return true;
}

void applyEvents (ProcessorCore& core, const clap_input_events_t* events) noexcept
{
	if (!events || !events->size || !events->get)
		return;
	const uint32_t count = events->size (events);
	for (uint32_t i = 0; i < count; ++i)
		if (const clap_event_header_t* event = events->get (events, i))
			applyEvent (core, *event);
}

} // namespace Clap
} // namespace BrakCompressorProVST
