#pragma once

// What brak_blocksize times: something that takes a stereo block of 48 kHz audio from
// `in` to `out`, the way one format's host hands blocks over.
#include <cstdint>
#include <string>

namespace BrakCompressorProVST {
namespace Bench {

class BlockSubject
{
public:
	virtual ~BlockSubject () = default;
	// One block of `frames` samples per channel, from the two inputs to the two outputs.
	virtual void run (const float* inL, const float* inR, float* outL, float* outR,
	                  int32_t frames) noexcept = 0;
};

} // namespace Bench
} // namespace BrakCompressorProVST
