#pragma once

#include "sharedsettings.h"

#include <cstdint>

namespace BrakCompressorProVST {

// Stores one setting from a plain value in its parameter's units (decibels, percent,
// hertz, a list index, 0 or 1 for a switch), whatever format it came through.
//
// A value that is not a number or infinite is dropped: the setting keeps its last good
// value, as if nothing had been sent. Any other value is held to the parameter's plain
// range; a list index is rounded to the nearest entry and a switch is on above one half
// (exactly one half is off). Meters and identifiers outside the table are ignored.
//
// Returns true when "Oversample" moved to another index: the oversamplers then start the
// next block from silence.
bool applyPlainValue (SharedSettings& settings, uint32_t id, double plain) noexcept;

} // namespace BrakCompressorProVST
