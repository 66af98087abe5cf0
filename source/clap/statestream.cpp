/*
 * Saves and restores the settings as one fixed block of 72 bytes. Both directions stage the block
 * in a local buffer and lay a memory stream over its record part, so the shared record functions
 * do the field encoding. Nothing is sent before the record is encoded, and the caller's record
 * changes only after the last check.
 */
#include "statestream.h"

#include "../vst3/processor/staterecordstream.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstring>

namespace BrakCompressorProVST {
namespace Clap {

namespace {

// Shifting fixes the byte order whatever the processor: 1 is stored as 01 00 00 00.
void putWord (uint8_t* at, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		at[i] = uint8_t (value >> (8 * i));
}

uint32_t wordAt (const uint8_t* at)
{
	uint32_t value = 0;
	for (int i = 0; i < 4; ++i)
		value |= uint32_t (at[i]) << (8 * i);
	return value;
}

} // namespace

bool writeState (const clap_ostream_t& stream, const StateRecord& record)
{
	uint8_t bytes[kStateBytes] {};
	std::memcpy (bytes, kStateMagic, sizeof kStateMagic);
	putWord (bytes + 4, kStateVersion);
	// The record's bytes as the VST 3 build writes them, into our own buffer.
	Steinberg::MemoryStream recordStream (bytes + kStateHeaderBytes, kStateRecordBytes);
	writeStateRecord (recordStream, record);
	Steinberg::int64 written = 0;
	recordStream.tell (&written);
	if (written != kStateRecordBytes || !stream.write)
		return false;

	uint64_t done = 0;
	while (done < kStateBytes)
	{
		const int64_t n = stream.write (&stream, bytes + done, kStateBytes - done);
		// A count above the request would carry `done` past the end and wrap the next subtraction.
		if (n <= 0 || uint64_t (n) > kStateBytes - done)
			return false;
		done += uint64_t (n);
	}
	return true;
}

bool readState (const clap_istream_t& stream, StateRecord& record)
{
	if (!stream.read)
		return false;
	// One byte more than a state may hold: a longer stream is not ours.
	uint8_t bytes[kStateBytes + 1] {};
	uint64_t done = 0;
	while (done < sizeof bytes)
	{
		const int64_t n = stream.read (&stream, bytes + done, sizeof bytes - done);
		if (n < 0 || uint64_t (n) > sizeof bytes - done)
			return false;
		if (n == 0)
			break; // the end of the stream
		done += uint64_t (n);
	}
	// A 73rd byte makes `done` 73, so a longer stream fails here too.
	if (done != kStateBytes || std::memcmp (bytes, kStateMagic, sizeof kStateMagic) != 0 ||
	    wordAt (bytes + 4) != kStateVersion)
		return false;

	Steinberg::MemoryStream recordStream (bytes + kStateHeaderBytes, kStateRecordBytes);
	StateRecord read = record;
	const StateGroups groups = readStateRecord (recordStream, read);
	if (!groups.compressor || !groups.drive || !groups.driveFilter || !groups.oversampling)
		return false;
	record = read;
	return true;
}

} // namespace Clap
} // namespace BrakCompressorProVST
