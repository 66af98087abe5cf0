#pragma once

// The files the render table's hosts write and compare.
//
// Audio: per case, its output channel count and frame count (two little-endian 32-bit
// words), then the channels one after the other as little-endian 32-bit floats.
// Meters: per case, the number of blocks (a little-endian 32-bit word), then per block the
// six meter values as 32-bit floats, by identifier: gain reduction (108), drive (116),
// input level left (117), output level left (118), input level right (119), output level
// right (120). Every platform we build for is little-endian.

#include "rendercases.h"
#include "hostlib/audiofile.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

constexpr std::array<uint32_t, 6> kRenderMeterIds = {108, 116, 117, 118, 119, 120};
// Their titles, in the same order, for hosts that know parameters by name.
constexpr std::array<const char*, 6> kRenderMeterTitles = {
    "Gain Reduction",       "Drive Meter",         "Input Level Meter L",
    "Output Level Meter L", "Input Level Meter R", "Output Level Meter R"};
using BlockMeterValues = std::array<float, 6>; // in the order of kRenderMeterIds

void writeRenderCase (std::ostream& out, const AudioData& output);
void writeMeterCase (std::ostream& out, const std::vector<BlockMeterValues>& blocks);

// One case's output as read back from a render file.
struct CaseOutput
{
	uint32_t channels {0};
	uint32_t frames {0};
	std::vector<float> samples;
};

// Throws HostError when the file is not a render of the table.
std::vector<CaseOutput> readRender (const std::string& path, const std::vector<RenderCase>& table);
std::vector<std::vector<BlockMeterValues>> readMeters (const std::string& path,
                                                       const std::vector<RenderCase>& table);

// Case by case, printed: bit-identical or the largest difference. 0 when every case is
// within `limit`, 1 otherwise.
int compareRenders (const std::string& pathA, const std::string& pathB, double limit,
                    const std::vector<RenderCase>& table);

} // namespace Host
} // namespace BrakCompressorProVST
