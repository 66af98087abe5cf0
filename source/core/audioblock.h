#pragma once

#include <cstdint>

namespace BrakCompressorProVST {

// One block of audio as a format hands it over: a pointer per channel for the input and
// the output (the same pointer where the host processes in place), the channels that
// both sides have, and the number of samples. One channel is mono: it runs through the
// stereo chain as two identical signals. Channels beyond the first two are copied only
// in bypass and otherwise left alone.
struct AudioBlock
{
	const float* const* inputs = nullptr;
	float* const* outputs = nullptr;
	int32_t channels = 0;
	int32_t frames = 0;
};

} // namespace BrakCompressorProVST
