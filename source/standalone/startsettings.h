#pragma once

// The settings asked for on the command line, checked in full before anything starts and
// then given to the core on top of the restored ones: the preset first, then each --set in
// the order given (a later one for the same setting wins).

#include "commandline.h"

#include "../core/processorcore.h"

#include <optional>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Standalone {

struct StartSettings
{
	// A preset file's record and the groups it holds.
	std::optional<StateRecord> presetRecord;
	StateGroups presetGroups;
	// A factory preset's or a --set's values, in the order they are applied.
	struct Value
	{
		uint32_t id;
		double plain;
	};
	std::vector<Value> values;
};

// The command line's --preset and --set values, or nothing with a one-line `error`.
std::optional<StartSettings> readStartSettings (const CommandLine& line, std::string& error);

void applyStartSettings (const StartSettings& settings, ProcessorCore& core);

// The factory presets' names in the table's order (for the error that names them).
std::vector<std::string> factoryPresetNames ();

} // namespace Standalone
} // namespace BrakCompressorProVST
