/*
 * Maps linear peaks and decibel gain reduction to meter positions no higher than 1.
 */
#include "meterscale.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

float levelToMeter (float peak)
{
	// The negated test also sends NaN to 0.
	if (!(peak > 0.000001f))
		return 0.f;
	// (20 log10(p) + 60) / 66
	const float v = std::log10 (peak) * 0.3030303f + 0.90909094f;
	return std::max (std::min (v, 1.f), 0.f);
}

float gainReductionToMeter (float gainReductionDb)
{
	// 10 dB gives 0.5; only the top is clamped.
	return std::min (gainReductionDb * 0.05f, 1.f);
}

} // namespace BrakCompressorProVST
