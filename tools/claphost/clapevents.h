#pragma once

// Event lists as a host hands them to a plug-in: parameter value events in, whatever the
// plug-in pushes out kept for inspection.

#include <clap/events.h>

#include <cstdint>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// Events into a block, in the order added (add them by time). Any event may be added, also
// of another namespace or type, to see that the plug-in ignores it.
class InputEvents
{
public:
	InputEvents ();
	InputEvents (const InputEvents&) = delete;
	InputEvents& operator= (const InputEvents&) = delete;

	void addValue (uint32_t time, clap_id id, double value, uint16_t space = CLAP_CORE_EVENT_SPACE_ID);
	void addGesture (uint32_t time, clap_id id, bool begin);
	void clear () { events.clear (); }
	size_t size () const { return events.size (); }
	const clap_input_events_t* list () const { return &api; }

private:
	static uint32_t sizeOf (const clap_input_events_t* list);
	static const clap_event_header_t* get (const clap_input_events_t* list, uint32_t index);
	// Big enough for every event type added here.
	union Event
	{
		clap_event_header_t header;
		clap_event_param_value_t value;
		clap_event_param_gesture_t gesture;
	};
	std::vector<Event> events;
	clap_input_events_t api {};
};

// A parameter value or gesture the plug-in sent.
struct OutputEvent
{
	uint16_t type = 0;
	uint32_t time = 0;
	clap_id id = 0;
	double value = 0.0;
};

class OutputEvents
{
public:
	OutputEvents ();
	OutputEvents (const OutputEvents&) = delete;
	OutputEvents& operator= (const OutputEvents&) = delete;

	std::vector<OutputEvent> events;
	// Events of another kind or a malformed header, which a plug-in should not send.
	int strange = 0;
	const clap_output_events_t* list () const { return &api; }

private:
	static bool tryPush (const clap_output_events_t* list, const clap_event_header_t* event);
	clap_output_events_t api {};
};

// The events a GUI test host reports, a line each on standard output: "begin ID",
// "value ID VALUE", "end ID", then "strange events: N" if any came.
void printEvents (const OutputEvents& out);

} // namespace Host
} // namespace BrakCompressorProVST
