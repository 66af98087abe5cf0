#pragma once

// A saved record's settings as the plain values the editor's controls show (the window
// opens with the settings the application starts with).

#include "../core/staterecord.h"

#include <cstdint>
#include <optional>

namespace BrakCompressorProVST {
namespace Standalone {

// The plain value of setting `id` in `record`; nothing for a meter or an unknown id.
std::optional<double> plainOfRecord (const StateRecord& record, uint32_t id);

} // namespace Standalone
} // namespace BrakCompressorProVST
