/*
 * Reads a preset file whole into memory, lets the SDK's PresetFile parse its chunk list and
 * decodes the processor's chunk into a StateRecord. The checks go from the container to the class
 * id, the chunk's bounds and its length, each with its own error. The record and groups are
 * written only after the last check, so a refused file leaves the caller's values as they were.
 */
#include "presetfile.h"

#include "../vst3/factory/classids.h"
#include "../vst3/processor/staterecordstream.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace BrakCompressorProVST {
namespace Standalone {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

void fill (ResizableMemoryIBStream& stream, const char* data, size_t size)
{
	int32 written = 0;
	stream.write (const_cast<char*> (data), static_cast<int32> (size), &written);
	// Writing leaves the cursor at the end; without the rewind a reader would find nothing.
	stream.rewind ();
}

} // namespace

bool readPresetFile (const std::string& path, StateRecord& record, StateGroups& groups,
                     std::string& error)
{
	std::ifstream in (path, std::ios::binary);
	if (!in)
	{
		error = "--preset: cannot open " + path;
		return false;
	}
	const std::vector<char> bytes (std::istreambuf_iterator<char> (in), {});
	ResizableMemoryIBStream stream (bytes.size ());
	fill (stream, bytes.data (), bytes.size ());

	PresetFile file (&stream);
	if (!file.readChunkList ())
	{
		error = "--preset: " + path + " is no VST 3 preset file";
		return false;
	}
	if (file.getClassID () != kProcessorClassId)
	{
		error = "--preset: " + path + " is a preset of another plug-in";
		return false;
	}
	const PresetFile::Entry* entry = file.getEntry (kComponentState);
	// Offset and size come from the file itself, so the chunk must lie within the bytes read
	// before the copy below relies on them.
	if (!entry || entry->offset < 0 || entry->size < 0 ||
	    entry->offset + entry->size > static_cast<TSize> (bytes.size ()))
	{
		error = "--preset: " + path + " holds no whole processor state";
		return false;
	}
	// A chunk longer than a record passes; only a shorter one is refused.
	if (entry->size < kStateRecordBytes)
	{
		error = "--preset: " + path + " is cut short (its settings have " +
		        std::to_string (entry->size) + " of " + std::to_string (kStateRecordBytes) +
		        " bytes)";
		return false;
	}
	ResizableMemoryIBStream chunk (static_cast<size_t> (entry->size));
	fill (chunk, bytes.data () + entry->offset, static_cast<size_t> (entry->size));
	record = StateRecord {};
	groups = readStateRecord (chunk, record);
	return true;
}

} // namespace Standalone
} // namespace BrakCompressorProVST
