#pragma once

#include "parameterid.h"

#include <array>
#include <cstdint>

namespace BrakCompressorProVST {

enum class ParameterKind
{
	range,  // continuous, automatable
	list,   // named entries, automatable
	toggle, // on/off switch, automatable
	meter,  // read-only value the processor reports
};

struct ParameterSpec
{
	ParameterId id;
	const char* title;
	ParameterKind kind;
	const char* units; // nullptr: no units text at all; "" an empty one
	double minPlain;
	double maxPlain;
	double defaultPlain;           // range/meter: plain default; list: default index
	double initialNormalized;      // value a fresh controller holds; < 0 means the default
	const char* const* entries;    // list entries, nullptr otherwise
	int32_t entryCount;
	bool isBypass;
};

constexpr int32_t kParameterCount = 22;
constexpr int32_t kSettingCount = 16; // the user settings; the rest are meters

// Entry texts of the three lists, in index order.
extern const char* const kRatioEntries[11];
extern const char* const kAttRelEntries[2];
extern const char* const kOversampleEntries[5];

// The one table, in registration (host index) order.
extern const std::array<ParameterSpec, kParameterCount> kParameterTable;

// nullptr for an identifier outside the table.
const ParameterSpec* findParameter (uint32_t id);

// Step count as the host sees it: entries - 1 for a list, 1 for a switch, 0 otherwise.
int32_t stepCount (const ParameterSpec& spec);

// Plain <-> normalised for the user settings, as the controller and editor convert
// stored or edited plain values. Lists take the entry index, switches 0 or 1.
double plainToNormalized (const ParameterSpec& spec, double plain);
double normalizedToPlain (const ParameterSpec& spec, double normalized);

// The plain value a fresh instance starts with: a list's initial entry where the table
// gives one, otherwise the default.
double initialPlain (const ParameterSpec& spec);

} // namespace BrakCompressorProVST
