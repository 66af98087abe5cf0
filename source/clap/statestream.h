#pragma once

// The plug-in's state in a CLAP stream: a header of our own, then the settings record the
// VST 3 build saves (core/staterecord.h), so that one day a record can be carried from one
// format to the other. CLAP gives a stream no type or version: the header is how a load
// tells our state from anything else a host may hand over.
//
//   bytes 0-3   "BRK3"
//   bytes 4-7   the header's version, 1, little-endian
//   bytes 8-71  the 64-byte settings record
//
// Main thread only.

#include "../core/staterecord.h"

#include <clap/stream.h>

#include <cstdint>

namespace BrakCompressorProVST {
namespace Clap {

constexpr uint8_t kStateMagic[4] = {'B', 'R', 'K', '3'};
constexpr uint32_t kStateVersion = 1;
constexpr uint32_t kStateHeaderBytes = 8;
constexpr uint32_t kStateBytes = kStateHeaderBytes + uint32_t (kStateRecordBytes);

// Writes header and record, looping over short writes. False when the stream stops taking
// bytes or reports an error.
bool writeState (const clap_ostream_t& stream, const StateRecord& record);

// Reads a whole state, looping over short reads, into `record` (a level stored out of
// range or as NaN comes back as the VST 3 build restores it). False, with `record`
// untouched, for an empty, short, longer or foreign stream, or a read error.
bool readState (const clap_istream_t& stream, StateRecord& record);

} // namespace Clap
} // namespace BrakCompressorProVST
