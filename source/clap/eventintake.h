#pragma once

// Events from a CLAP host into the core. Real-time safe: no allocation, lock or I/O.

#include "../core/processorcore.h"

#include <clap/events.h>

namespace BrakCompressorProVST {
namespace Clap {

// A parameter value event of the core namespace for one of the settings goes to the core
// in plain units (which drops NaN and infinities and holds other values to the range).
// Every other event (another namespace or type, a meter, an unknown id) is ignored.
// Returns true when the event was a setting's value.
bool applyEvent (ProcessorCore& core, const clap_event_header_t& event) noexcept;

// Every event of the list, in order (flush, and process without audio).
void applyEvents (ProcessorCore& core, const clap_input_events_t* events) noexcept;

} // namespace Clap
} // namespace BrakCompressorProVST
