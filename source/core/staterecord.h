#pragma once

// The processor's saved state: sixteen little-endian fields of 4 bytes, 64 bytes in all,
// with no header, version or length. Projects and presets keep these bytes, so neither
// the order nor a type may ever change. This is the record's content; reading and
// writing the bytes belongs to the format that stores them.

#include "../dsp/compressorcore.h"
#include "../dsp/oversampling.h"
#include "../dsp/settings.h"

#include <algorithm>
#include <cstdint>

namespace BrakCompressorProVST {

// The settings as stored: decibels, percent and hertz as float32, list indices and
// switches (1 on, 0 off) as int32.
struct StateRecord
{
	// group A: compressor and bypass
	float inputGainDb = 0.f;
	float thresholdDb = -20.f;
	int32_t ratioIndex = 2;
	int32_t attRelIndex = 0;
	int32_t autoMakeup = 0;
	float outputGainDb = 0.f;
	float saturationPercent = 25.f;
	int32_t bypass = 0;
	// group B: the three drive stages
	int32_t overdriveOn = 0;
	float overdrivePercent = 50.f;
	int32_t distortionOn = 0;
	float distortionPercent = 50.f;
	int32_t fuzzOn = 0;
	float fuzzPercent = 50.f;
	// group C
	float driveFilterHz = 80.f;
	// group D
	int32_t oversampleIndex = 1;
};

// Byte offsets of the fields, in the order they are written.
namespace StateOffset {
constexpr int32_t inputGainDb = 0;
constexpr int32_t thresholdDb = 4;
constexpr int32_t ratioIndex = 8;
constexpr int32_t attRelIndex = 12;
constexpr int32_t autoMakeup = 16;
constexpr int32_t outputGainDb = 20;
constexpr int32_t saturationPercent = 24;
constexpr int32_t bypass = 28;
constexpr int32_t overdriveOn = 32;
constexpr int32_t overdrivePercent = 36;
constexpr int32_t distortionOn = 40;
constexpr int32_t distortionPercent = 44;
constexpr int32_t fuzzOn = 48;
constexpr int32_t fuzzPercent = 52;
constexpr int32_t driveFilterHz = 56;
constexpr int32_t oversampleIndex = 60;
} // namespace StateOffset

constexpr int32_t kStateFieldBytes = 4;
constexpr int32_t kStateRecordBytes = 64;
static_assert (sizeof (StateRecord) == kStateRecordBytes, "one 4-byte member per field");

// Shorter records exist (older saves, truncated presets). A record is read in four
// groups; a group is taken whole or not at all:
//   A  offsets 0 to 28   needs the seven fields up to 24; bypass (28) reads 0 when missing
//   B  offsets 32 to 52  all six fields
//   C  offset 56         drive filter
//   D  offset 60         oversampling
// Without group A the record is refused.
struct StateGroups
{
	bool compressor = false; // A
	bool drive = false;      // B
	bool driveFilter = false; // C
	bool oversampling = false; // D
};

// A stored switch is on when greater than 0 (signed), so a stray -1 reads as off.
constexpr bool storedSwitchIsOn (int32_t stored) { return stored > 0; }
constexpr int32_t storedSwitch (bool on) { return on ? 1 : 0; }

constexpr int32_t clampRatioIndex (int32_t index)
{
	return std::clamp (index, 0, kRatioCount - 1);
}
constexpr int32_t clampAttRelIndex (int32_t index)
{
	return std::clamp (index, 0, kAttRelCount - 1);
}
constexpr int32_t clampOversampleIndex (int32_t index)
{
	return std::clamp (index, 0, kOversampleChoices - 1);
}

// The record that saves these settings: levels narrowed to float32.
StateRecord stateRecordOf (const Settings& settings);

} // namespace BrakCompressorProVST
