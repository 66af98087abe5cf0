#pragma once

#include <string>

namespace BrakCompressorProVST
{
namespace Host
{

// Runs conformance checks against the first audio effect of a VST 3 bundle, through the
// VST 3 interfaces only, as a strict host would: buses, speaker arrangements, sample
// formats, block sizes, silence, parameter changes, threads, lifecycle transitions,
// parameters, state, editor and reference counts. Prints "[PASS] name" or
// "[FAIL] name: reason" per check and "N passed, M failed" at the end; returns 0 when
// every check passed, 1 otherwise.
int runValidate (const std::string& bundle);

} // namespace Host
} // namespace BrakCompressorProVST
