#pragma once

// A VST 3 preset file of the plug-in (.vstpreset), as the VST 3 build saves and loads it:
// the processor's chunk is the state record.

#include "../core/staterecord.h"

#include <string>

namespace BrakCompressorProVST {
namespace Standalone {

// The record the file at `path` holds and its groups, or false with a one-line `error`:
// the file cannot be read, is no preset file, belongs to another plug-in, or its record is
// cut short (a whole record is 64 bytes; a truncated file would silently keep half of the
// settings).
bool readPresetFile (const std::string& path, StateRecord& record, StateGroups& groups,
                     std::string& error);

} // namespace Standalone
} // namespace BrakCompressorProVST
