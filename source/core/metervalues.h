#pragma once

#include "../parameters/parameterid.h"

#include <array>

namespace BrakCompressorProVST {

struct BlockMeters;

// The six meter values of a block, each scaled as its meter parameter is (0 to 1): gain
// reduction as dB / 20 held to 1, the drive depth as it is, the peaks on the level scale
// (-60 dBFS at 0 to +6 dBFS at 1).
struct MeterValues
{
	float gainReduction = 0.f;
	float drive = 0.f;
	float inputLeft = 0.f;
	float inputRight = 0.f;
	float outputLeft = 0.f;
	float outputRight = 0.f;
};

// The order in which the meters go out to a host that takes them one after the other:
// both input meters first, then both output meters, although the identifiers interleave.
struct MeterOutput
{
	ParameterId id;
	float MeterValues::*value;
};
constexpr std::array<MeterOutput, 6> kMeterOutputs = {{
    {kParamGainReduction, &MeterValues::gainReduction},
    {kParamDriveMeter, &MeterValues::drive},
    {kParamInputLevelL, &MeterValues::inputLeft},
    {kParamInputLevelR, &MeterValues::inputRight},
    {kParamOutputLevelL, &MeterValues::outputLeft},
    {kParamOutputLevelR, &MeterValues::outputRight},
}};

// A processed block.
MeterValues processedMeterValues (const BlockMeters& meters) noexcept;

// A bypassed block: the raw input peaks on both input and output meters, no reduction and
// no drive.
MeterValues bypassedMeterValues (float peakL, float peakR) noexcept;

} // namespace BrakCompressorProVST
