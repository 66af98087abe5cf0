#pragma once

// The real-time core every format calls, driven directly: settings in plain units read
// from "Title=value" texts, then one process() call per block, as each adapter makes it.
#include "subject.h"

#include "core/processorcore.h"

#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Bench {

class CoreSubject final : public BlockSubject
{
public:
	// Throws std::runtime_error for a setting the table does not know.
	CoreSubject (double sampleRate, const std::vector<const char*>& settings);
	void run (const float* inL, const float* inR, float* outL, float* outR,
	          int32_t frames) noexcept override;

private:
	ProcessorCore core;
	MeterValues meters;
};

} // namespace Bench
} // namespace BrakCompressorProVST
