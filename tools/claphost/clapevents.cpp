/*
 * Backs CLAP's C event lists with vectors: a test queues events for a block on one side and reads
 * back what the plug-in pushed on the other. The C struct given to the plug-in carries a ctx
 * pointer to its C++ object, and the static callbacks find the object through it, so the object
 * must stay at its address while the list is in use. Outgoing events are reduced to type, time, id
 * and value.
 */
#include "clapevents.h"

#include <cstdio>

namespace BrakCompressorProVST {
namespace Host {

InputEvents::InputEvents ()
{
	api.ctx = this;
	api.size = &InputEvents::sizeOf;
	api.get = &InputEvents::get;
}

void InputEvents::addValue (uint32_t time, clap_id id, double value, uint16_t space)
{
	Event e {};
	e.value.header.size = sizeof (clap_event_param_value_t);
	e.value.header.time = time;
	e.value.header.space_id = space;
	e.value.header.type = CLAP_EVENT_PARAM_VALUE;
	e.value.param_id = id;
	// In CLAP, -1 is the wildcard for note, port, channel and key, so the value addresses the
	// parameter as a whole and not a single voice.
	e.value.note_id = -1;
	e.value.port_index = -1;
	e.value.channel = -1;
	e.value.key = -1;
	e.value.value = value;
	events.push_back (e);
}

void InputEvents::addGesture (uint32_t time, clap_id id, bool begin)
{
	Event e {};
	e.gesture.header.size = sizeof (clap_event_param_gesture_t);
	e.gesture.header.time = time;
	e.gesture.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
	e.gesture.header.type = begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
	e.gesture.param_id = id;
	events.push_back (e);
}

uint32_t InputEvents::sizeOf (const clap_input_events_t* list)
{
	return uint32_t (static_cast<const InputEvents*> (list->ctx)->events.size ());
}

const clap_event_header_t* InputEvents::get (const clap_input_events_t* list, uint32_t index)
{
	const auto& events = static_cast<const InputEvents*> (list->ctx)->events;
	// The pointer leads into the vector, so adding or clearing events may leave it dangling; an
	// index past the end gives null.
	return index < events.size () ? &events[index].header : nullptr;
}

OutputEvents::OutputEvents ()
{
	api.ctx = this;
	api.try_push = &OutputEvents::tryPush;
}

bool OutputEvents::tryPush (const clap_output_events_t* list, const clap_event_header_t* event)
{
	auto& self = *static_cast<OutputEvents*> (list->ctx);
	if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
	{
		++self.strange;
		return false;
	}
	OutputEvent out;
	out.type = event->type;
	out.time = event->time;
	// The size is checked before the cast, so an event too short for its type ends up counted as
	// strange instead of being read past its end.
	if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof (clap_event_param_value_t))
	{
		const auto& v = *reinterpret_cast<const clap_event_param_value_t*> (event);
		out.id = v.param_id;
		out.value = v.value;
	}
	else if ((event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
	          event->type == CLAP_EVENT_PARAM_GESTURE_END) &&
	         event->size >= sizeof (clap_event_param_gesture_t))
		out.id = reinterpret_cast<const clap_event_param_gesture_t*> (event)->param_id;
	else
	{
		++self.strange;
		return false;
	}
	self.events.push_back (out);
	return true;
}

void printEvents (const OutputEvents& out)
{
	for (const OutputEvent& e : out.events)
	{
		if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
			std::printf ("begin %u\n", e.id);
		else if (e.type == CLAP_EVENT_PARAM_GESTURE_END)
			std::printf ("end %u\n", e.id);
		else
			std::printf ("value %u %.6g\n", e.id, e.value);
	}
	if (out.strange)
		std::printf ("strange events: %d\n", out.strange);
}

} // namespace Host
} // namespace BrakCompressorProVST
