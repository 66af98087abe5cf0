/*
 * Keeps the settings between runs as one fixed-size binary record in the user's configuration
 * folder. Loading accepts a file only if its length is exact and its decoded record encodes back
 * to the same bytes. A file refused for its content is renamed aside, and the caller gets a
 * warning instead of a record. Saving writes a temporary file and renames it over the target, so a
 * failed write leaves the previous settings in place.
 */
#include "settingsfile.h"

#include "../vst3/processor/staterecordstream.h"

#include "public.sdk/source/vst/utility/memoryibstream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Standalone {

using namespace Steinberg;

namespace {

constexpr const char* kFolderName = "brakmoor2.3";
constexpr const char* kFileName = "settings";
constexpr const char* kRefusedSuffix = ".bad";

bool isSwitch (int32_t stored) { return stored == 0 || stored == 1; }

// Tested apart from the byte comparison in recordFromBytes: a switch stored as 7 would still
// compare equal if the reader passed it on unchanged.
bool switchesAreWellFormed (const StateRecord& r)
{
	return isSwitch (r.autoMakeup) && isSwitch (r.bypass) && isSwitch (r.overdriveOn) &&
	       isSwitch (r.distortionOn) && isSwitch (r.fuzzOn);
}

// Every folder of `path` up to its last '/', made where missing.
bool makeFolders (const std::string& path)
{
	// Starting at 1 skips the root's slash. For /home/u/.config/x/settings this makes /home,
	// /home/u, /home/u/.config and /home/u/.config/x; the last part is the file and is left alone.
	for (size_t slash = path.find ('/', 1); slash != std::string::npos;
	     slash = path.find ('/', slash + 1))
	{
		const std::string folder = path.substr (0, slash);
		// A folder that already exists counts as made. For other failures errno still holds the
		// reason, which saveSettings puts in its message.
		if (::mkdir (folder.c_str (), 0755) != 0 && errno != EEXIST)
			return false;
	}
	return true;
}

// Moves the file out of the way, since the save at exit would otherwise replace it, and returns
// the warning whether or not that worked. An earlier .bad file is overwritten by the rename.
std::string refuse (const std::string& path, const std::string& why)
{
	const std::string kept = path + kRefusedSuffix;
	if (std::rename (path.c_str (), kept.c_str ()) != 0)
		return "warning: settings file " + path + " " + why +
		       "; starting from the defaults, and it could not be renamed to " + kept + " (" +
		       std::strerror (errno) + ")";
	return "warning: settings file " + path + " " + why + "; starting from the defaults (the file is kept as " +
	       kept + ")";
}

} // namespace

std::string settingsFilePath ()
{
	const char* config = std::getenv ("XDG_CONFIG_HOME");
	std::string folder;
	// A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable
	// the path is empty, which saveSettings reports as an error.
	if (config && config[0] == '/')
		folder = config;
	else if (const char* home = std::getenv ("HOME"); home && home[0] != '\0')
		folder = std::string (home) + "/.config";
	else
		return {};
	return folder + "/" + kFolderName + "/" + kFileName;
}

std::string recordBytes (const StateRecord& record)
{
	ResizableMemoryIBStream stream (kStateRecordBytes);
	writeStateRecord (stream, record);
	// After the write the cursor stands just past the last byte, so it serves as the length.
	return std::string (static_cast<const char*> (stream.getData ()), stream.getCursor ());
}

std::optional<StateRecord> recordFromBytes (const std::string& bytes)
{
	if (bytes.size () != static_cast<size_t> (kStateRecordBytes))
		return std::nullopt;
	ResizableMemoryIBStream stream (kStateRecordBytes);
	int32 written = 0;
	stream.write (const_cast<char*> (bytes.data ()), kStateRecordBytes, &written);
	stream.rewind ();
	StateRecord record;
	const StateGroups groups = readStateRecord (stream, record);
	if (!groups.compressor || !groups.drive || !groups.driveFilter || !groups.oversampling)
		return std::nullopt;
	// The reader holds levels and indices to their ranges and keeps defaults for NaN: a
	// record it had to change was not written by us.
	if (!switchesAreWellFormed (record) || recordBytes (record) != bytes)
		return std::nullopt;
	return record;
}

LoadedSettings loadSettings (const std::string& path)
{
	LoadedSettings loaded;
	struct stat info {};
	if (::stat (path.c_str (), &info) != 0)
	{
		// ENOENT is the ordinary first run, and also what an empty path gives: no record and no
		// warning. Other errors warn but leave the file where it is.
		if (errno != ENOENT)
			loaded.warning = "warning: settings file " + path + " cannot be read (" +
			                 std::strerror (errno) + "); starting from the defaults";
		return loaded;
	}
	if (!S_ISREG (info.st_mode))
	{
		loaded.warning = refuse (path, "is not a file");
		return loaded;
	}
	std::ifstream in (path, std::ios::binary);
	if (!in)
	{
		loaded.warning = refuse (path, "cannot be read");
		return loaded;
	}
	// One byte more than a record, so that a longer file shows as one.
	std::string bytes (static_cast<size_t> (kStateRecordBytes) + 1, '\0');
	in.read (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
	// Only bad() is tested, because a good file also sets eof and fail: 65 bytes are asked for, 64
	// arrive, and gcount() below gives 64.
	if (in.bad ())
	{
		loaded.warning = refuse (path, "cannot be read");
		return loaded;
	}
	bytes.resize (static_cast<size_t> (in.gcount ()));
	if (bytes.size () < static_cast<size_t> (kStateRecordBytes))
		loaded.warning = refuse (path, "is cut short (" + std::to_string (bytes.size ()) +
		                                   " of " + std::to_string (kStateRecordBytes) + " bytes)");
	else if (bytes.size () > static_cast<size_t> (kStateRecordBytes))
		loaded.warning = refuse (path, "is longer than a settings record");
	else if (auto record = recordFromBytes (bytes))
		loaded.record = *record;
	else
		loaded.warning = refuse (path, "holds values that are no Brakmoor 2.3 settings");
	return loaded;
}

bool saveSettings (const std::string& path, const StateRecord& record, std::string& error)
{
	if (path.empty ())
	{
		error = "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
		return false;
	}
	if (!makeFolders (path))
	{
		error = "cannot make the folder of " + path + " (" + std::strerror (errno) + ")";
		return false;
	}
	// In the same folder as the target, because rename() cannot move a file across file systems.
	const std::string temporary = path + ".new";
	const std::string bytes = recordBytes (record);
	{
		// The inner block closes the stream before the rename.
		std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
		out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
		// Flushed before the test, so that a write error held back by buffering, such as a full
		// disk, shows here and not at closing.
		out.flush ();
		if (!out)
		{
			error = "cannot write " + temporary;
			std::remove (temporary.c_str ());
			return false;
		}
	}
	if (std::rename (temporary.c_str (), path.c_str ()) != 0)
	{
		error = "cannot replace " + path + " (" + std::strerror (errno) + ")";
		std::remove (temporary.c_str ());
		return false;
	}
	return true;
}

} // namespace Standalone
} // namespace BrakCompressorProVST
