#pragma once

// An LV2 bundle loaded through lilv as hosts load it: its control ports set from
// "Title=value" texts, and its audio ports connected to the block's buffers before each
// run() call, as a host that hands over a new period's buffers does.
#include "subject.h"

#include "lv2render/lv2host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Bench {

class Lv2Subject final : public BlockSubject
{
public:
	// Throws Host::HostError for a bundle or setting it cannot use.
	Lv2Subject (const Host::Lv2Bundle& bundle, double sampleRate,
	            const std::vector<const char*>& settings);
	void run (const float* inL, const float* inR, float* outL, float* outR,
	          int32_t frames) noexcept override;

private:
	Host::Lv2Runner runner;
	std::vector<uint32_t> inputPorts, outputPorts; // left, right
};

} // namespace Bench
} // namespace BrakCompressorProVST
