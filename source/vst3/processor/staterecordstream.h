#pragma once

// The state record's bytes in a VST 3 stream. The processor writes and reads them; the
// edit controller reads the same bytes to show the restored settings.

#include "../../core/staterecord.h"

#include "pluginterfaces/base/ibstream.h"

namespace BrakCompressorProVST {

// Reads what the stream holds into `record`; fields of a missing group keep the values
// they came in with. The list indices come back clamped to their lists (ratio 0 to 10,
// attack/release 0 to 1, oversampling 0 to 4): nothing else checks a record's values,
// and a stored index must never select outside a table. Levels (decibels, percent,
// hertz) come back clamped to their parameters' ranges; a level stored as NaN keeps the
// value it came in with (the processor and the controller pass in the defaults, so such a
// field restores its default).
StateGroups readStateRecord (Steinberg::IBStream& stream, StateRecord& record);

// Writes all sixteen fields. A stream that takes fewer bytes yields a shorter record;
// that is not reported.
void writeStateRecord (Steinberg::IBStream& stream, const StateRecord& record);

} // namespace BrakCompressorProVST
