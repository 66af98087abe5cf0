#pragma once

// The factory preset table (resource/presets/presets.txt), built into the program so that
// it needs no file beside it: the same text the VST 3 presets and the LV2 bundle's
// presets.ttl are made from.

namespace BrakCompressorProVST {
namespace Standalone {

extern const char* const kFactoryPresetTable;

} // namespace Standalone
} // namespace BrakCompressorProVST
