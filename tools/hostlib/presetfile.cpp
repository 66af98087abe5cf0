/*
 * Saves, reads and applies VST 3 presets, with the SDK's PresetFile handling the format on memory
 * streams and standard file streams doing the disk access. savePreset collects the states and
 * builds the whole preset in memory before it opens the target. readPreset copies the class ID and
 * the state chunks out of a file without needing a plug-in. applyPreset uses readPreset as a check
 * and only then lets the SDK load the same file into the instance.
 */
#include "presetfile.h"

#include "hosterror.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <fstream>
#include <iterator>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::vector<uint8_t> readFileBytes (const std::string& path)
{
	// Binary mode keeps Windows from translating line-end bytes inside the state data.
	std::ifstream in (path, std::ios::binary);
	if (!in)
		throw HostError ("cannot open preset " + path);
	return std::vector<uint8_t> (std::istreambuf_iterator<char> (in), {});
}

// The rewind is essential: after the write the cursor stands at the end, and a reader would find
// no data. The vector is not const because the stream's write takes a non-const pointer.
void loadStream (ResizableMemoryIBStream& stream, std::vector<uint8_t>& bytes)
{
	int32 written = 0;
	stream.write (bytes.data (), static_cast<int32> (bytes.size ()), &written);
	stream.rewind ();
}

// A missing chunk and an empty one both give an empty vector; readPreset refuses that for the
// processor and accepts it for the controller.
std::vector<uint8_t> chunkBytes (const PresetFile& file, ChunkType which,
                                 const std::vector<uint8_t>& bytes, const std::string& path)
{
	const PresetFile::Entry* entry = file.getEntry (which);
	if (!entry)
		return {};
	// The chunk list is read from the file's end; the chunk it points to must still be
	// inside the file.
	if (entry->offset < 0 || entry->size < 0 ||
	    entry->offset + entry->size > static_cast<TSize> (bytes.size ()))
		throw HostError ("preset " + path + " is truncated: a state chunk runs past the end "
		                 "of the file");
	// An entry with offset 48 and size 20 copies bytes 48 to 67, so the check above demands a file
	// of at least 68 bytes.
	const auto begin = bytes.begin () + static_cast<std::ptrdiff_t> (entry->offset);
	return std::vector<uint8_t> (begin, begin + static_cast<std::ptrdiff_t> (entry->size));
}

// The cursor after getState serves as the length of the record. A processor that gives no state
// yields an empty vector, and applyPreset then expects a length of 0.
std::vector<uint8_t> stateOf (IComponent& component)
{
	ResizableMemoryIBStream stream;
	if (component.getState (&stream) != kResultOk)
		return {};
	const auto* data = static_cast<const uint8_t*> (stream.getData ());
	return std::vector<uint8_t> (data, data + stream.getCursor ());
}

} // namespace

void savePreset (PluginInstance& plugin, const std::string& path)
{
	ResizableMemoryIBStream componentState;
	if (plugin.component ().getState (&componentState) != kResultOk)
		throw HostError ("the processor gave no state to save");
	componentState.rewind ();

	// The controller's chunk is optional: a controller that keeps nothing of its own
	// answers getState with an error, and the preset then carries the processor's only.
	ResizableMemoryIBStream controllerState;
	// A controller that answers kResultOk but writes nothing counts as having no state. The cursor
	// has to be read before the rewind below, which resets it.
	bool hasControllerState = false;
	if (auto* controller = plugin.controller ())
		hasControllerState = controller->getState (&controllerState) == kResultOk &&
		                     controllerState.getCursor () > 0;
	controllerState.rewind ();

	ResizableMemoryIBStream out;
	const FUID classId = FUID::fromTUID (plugin.processorClassId ().data ());
	if (!PresetFile::savePreset (&out, classId, &componentState,
	                             hasControllerState ? &controllerState : nullptr))
		throw HostError ("the SDK's preset writer failed for " + path);

	// Opening truncates an existing file, so it waits until the preset has been built; a failure
	// before this point leaves the old file intact. The length written is the cursor of the memory
	// stream, which must not be rewound first.
	std::ofstream file (path, std::ios::binary | std::ios::trunc);
	file.write (static_cast<const char*> (out.getData ()),
	            static_cast<std::streamsize> (out.getCursor ()));
	file.close ();
	// Tested after close, which flushes the buffer, so this one check covers a failed open, write
	// or flush.
	if (!file)
		throw HostError ("cannot write " + path);
}

PresetContents readPreset (const std::string& path)
{
	std::vector<uint8_t> bytes = readFileBytes (path);
	ResizableMemoryIBStream stream;
	loadStream (stream, bytes);
	PresetFile file (&stream);
	if (!file.readChunkList ())
		throw HostError ("preset " + path + " is not a VST 3 preset file or is truncated "
		                 "(no readable header and chunk list)");

	PresetContents contents;
	TUID classId {};
	file.getClassID ().toTUID (classId);
	contents.classId = VST3::UID::fromTUID (classId);
	contents.componentState = chunkBytes (file, kComponentState, bytes, path);
	if (contents.componentState.empty ())
		throw HostError ("preset " + path + " has no processor state");
	contents.controllerState = chunkBytes (file, kControllerState, bytes, path);
	return contents;
}

void applyPreset (PluginInstance& plugin, const std::string& path)
{
	// Runs first for its checks: an unreadable or truncated file throws here, before the plug-in
	// is touched.
	const PresetContents contents = readPreset (path);
	if (contents.classId != plugin.processorClassId ())
		throw HostError ("preset " + path + " belongs to the class " +
		                 contents.classId.toString () + ", not to this plug-in (" +
		                 plugin.processorClassId ().toString () + ")");
	// Processors take shorter records in part; a preset must carry a whole one.
	const size_t expected = stateOf (plugin.component ()).size ();
	// If the plug-in writes 100 bytes, a state of 80 is refused, while 100 or 120 pass on to the
	// plug-in.
	if (contents.componentState.size () < expected)
		throw HostError ("preset " + path + " is truncated: its processor state has " +
		                 std::to_string (contents.componentState.size ()) +
		                 " bytes, the plug-in writes " + std::to_string (expected));

	// The file is read again because PresetContents holds only the extracted chunks, while the
	// SDK's loader needs the complete preset.
	std::vector<uint8_t> bytes = readFileBytes (path);
	ResizableMemoryIBStream stream;
	loadStream (stream, bytes);
	const FUID classId = FUID::fromTUID (plugin.processorClassId ().data ());
	// A failure here comes after the checks, so the instance may already have taken part of the
	// preset.
	if (!PresetFile::loadPreset (&stream, classId, &plugin.component (), plugin.controller ()))
		throw HostError ("the plug-in refused the state in preset " + path);
}

} // namespace Host
} // namespace BrakCompressorProVST
