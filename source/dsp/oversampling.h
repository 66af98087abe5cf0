#pragma once

#include <cstdint>

namespace BrakCompressorProVST {

// "Oversample" choices OFF, 4X, 8X, 16X, 32X as factors of the base rate.
constexpr int32_t oversampleFactors[5] = {1, 4, 8, 16, 32};
constexpr int32_t kOversampleChoices = 5;

// Half-band stages needed for a factor; there is no 2X choice, and anything that is
// not a power of two from 4 to 32 runs without oversampling.
constexpr int32_t stagesForFactor (int32_t factor)
{
	switch (factor)
	{
		case 4: return 2;
		case 8: return 3;
		case 16: return 4;
		case 32: return 5;
		default: return 0;
	}
}

constexpr int32_t stagesForOversampleIndex (int32_t index)
{
	return (index >= 0 && index < kOversampleChoices) ? stagesForFactor (oversampleFactors[index])
	                                                  : 0;
}

} // namespace BrakCompressorProVST
