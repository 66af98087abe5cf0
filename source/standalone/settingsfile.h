#pragma once

// The application's settings between runs: one file in the user's configuration folder
// holding the state record exactly as the VST 3 build stores it in projects and presets
// (the same 64 bytes, written and read by the same code).

#include "../core/staterecord.h"

#include <optional>
#include <string>

namespace BrakCompressorProVST {
namespace Standalone {

// $XDG_CONFIG_HOME/brakmoor2.3/settings, or ~/.config/brakmoor2.3/settings when the
// variable is unset, empty or relative (as the XDG base directory rules say). Empty when
// neither it nor HOME gives a folder.
std::string settingsFilePath ();

struct LoadedSettings
{
	std::optional<StateRecord> record; // nothing: start from the defaults
	std::string warning;               // one line when the file was refused; empty otherwise
};

// The record in the file at `path`. No file gives nothing and no warning (a first run). A
// file that cannot be read, is cut short, longer, or holds values no build of ours
// writes gives nothing and a warning; it is renamed to `path`.bad beside it, so that the
// next save neither overwrites it nor meets it again.
LoadedSettings loadSettings (const std::string& path);

// Writes the record to `path` through a temporary file renamed over it, so that a crash or
// a full disk never leaves half a file; creates the folder. False with `error` on failure.
bool saveSettings (const std::string& path, const StateRecord& record, std::string& error);

// The record's bytes and back, through the VST 3 build's own stream code. `fromBytes`
// gives nothing unless the bytes are a whole record that reads back to the same bytes:
// every level inside its range and not NaN, every list index inside its list, every
// switch 0 or 1.
std::string recordBytes (const StateRecord& record);
std::optional<StateRecord> recordFromBytes (const std::string& bytes);

} // namespace Standalone
} // namespace BrakCompressorProVST
