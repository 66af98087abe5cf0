#pragma once

// What the application was asked for on its command line.

#include <optional>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Standalone {

struct CommandLine
{
	bool showHelp = false;
	bool showVersion = false;
	bool noGui = false;
	bool connect = false;
	std::string preset;            // a factory preset's name or a .vstpreset file; empty: none
	std::vector<std::string> sets; // "Title=value" texts, applied after the preset in order
};

// The options in `arguments` (without the program's name), or nothing with `error` saying
// which one is wrong. Values are only split here; their meaning is checked later
// (startsettings.h), still before anything starts.
std::optional<CommandLine> parseCommandLine (const std::vector<std::string>& arguments,
                                             std::string& error);

// The text of --help.
std::string usageText ();

} // namespace Standalone
} // namespace BrakCompressorProVST
