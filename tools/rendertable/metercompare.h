#pragma once

// The meters of a brak_rendertable render (normalised, as a VST 3 host gets them) against
// another format's render of plain meter values (an LV2 host's meter ports, a CLAP host's
// meter events): equal after the parameter table's conversion, block by block. Prints a
// line per case; 0 when all are equal, 1 otherwise.

#include "rendercases.h"

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

int comparePlainMeters (const std::string& vst3Path, const std::string& plainPath,
                        const std::vector<RenderCase>& table);

} // namespace Host
} // namespace BrakCompressorProVST
